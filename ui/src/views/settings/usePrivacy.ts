// The privacy settings as the Privacy section edits them: the stored values, the drafts of the
// two lists with each pattern line checked as it is typed, and the pass over the whole log.
import { useEffect, useRef, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { LogRedaction, Privacy } from "../../commands";
import { errorText } from "../../lib/errors";
import { linesOf, patternProblems } from "./privacy";

export interface PrivacyState {
  privacy: Privacy | null;
  patternsDraft: string;
  allowedDraft: string;
  /** The faults of the pattern lines, by line number (from 1). */
  problems: Map<number, string>;
  dirty: boolean;
  busy: boolean;
  scan: LogRedaction | null;
  /** Whether `scan` was a dry run (nothing changed yet). */
  scanWasDry: boolean;
  error: string | null;
  setRedaction(on: boolean): void;
  editPatterns(text: string): void;
  editAllowed(text: string): void;
  save(): void;
  scanLog(dryRun: boolean): void;
}

export function usePrivacy(): PrivacyState {
  const [privacy, setPrivacy] = useState<Privacy | null>(null);
  const [patternsDraft, setPatternsDraft] = useState("");
  const [allowedDraft, setAllowedDraft] = useState("");
  const [problems, setProblems] = useState<Map<number, string>>(new Map());
  const [busy, setBusy] = useState(false);
  const [scan, setScan] = useState<LogRedaction | null>(null);
  const [scanWasDry, setScanWasDry] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  // Only the answers for the latest text count; earlier checks may come back later.
  const checkRound = useRef(0);

  const adopt = (p: Privacy) => {
    if (!mounted.current) return;
    setPrivacy(p);
    setPatternsDraft(p.patterns.join("\n"));
    setAllowedDraft(p.allowed.join("\n"));
    setProblems(new Map());
  };

  useEffect(() => {
    invoke("get_privacy", {}).then(adopt, (e) => setError(errorText(e)));
    return () => {
      mounted.current = false;
    };
  }, []);

  const stored = (p: Privacy | null) => ({
    patterns: p?.patterns.join("\n") ?? "",
    allowed: p?.allowed.join("\n") ?? "",
  });
  const dirty =
    privacy !== null &&
    (patternsDraft !== stored(privacy).patterns || allowedDraft !== stored(privacy).allowed);

  const editPatterns = (text: string) => {
    setPatternsDraft(text);
    const round = ++checkRound.current;
    patternProblems(text, (pattern) => invoke("check_redaction_pattern", { pattern })).then(
      (found) => {
        if (mounted.current && round === checkRound.current) setProblems(found);
      },
      (e) => setError(errorText(e)),
    );
  };

  const write = (redaction: boolean) => {
    setBusy(true);
    setError(null);
    invoke("set_privacy", {
      redaction,
      patterns: linesOf(patternsDraft),
      allowed: linesOf(allowedDraft),
    })
      .then(adopt, (e) => mounted.current && setError(errorText(e)))
      .finally(() => mounted.current && setBusy(false));
  };

  const scanLog = (dryRun: boolean) => {
    setBusy(true);
    setError(null);
    invoke("redact_log", { dryRun })
      .then(
        (result) => {
          if (!mounted.current) return;
          setScan(result);
          setScanWasDry(dryRun);
          if (!dryRun) invoke("get_privacy", {}).then((p) => mounted.current && setPrivacy(p));
        },
        (e) => mounted.current && setError(errorText(e)),
      )
      .finally(() => mounted.current && setBusy(false));
  };

  return {
    privacy,
    patternsDraft,
    allowedDraft,
    problems,
    dirty,
    busy,
    scan,
    scanWasDry,
    error,
    setRedaction: (on) => write(on),
    editPatterns,
    editAllowed: setAllowedDraft,
    save: () => write(privacy?.redaction ?? true),
    scanLog,
  };
}
