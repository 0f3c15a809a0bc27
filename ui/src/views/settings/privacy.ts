// The Privacy section's plain logic: list texts split into lines, and the faults of pattern lines.

/** The non-blank lines of a list, as typed. */
export function linesOf(text: string): string[] {
  return text.split("\n").filter((line) => line.trim() !== "");
}

/** The faults of the pattern lines by line number (from 1), as `check` reports them; blank lines
 * are no fault. */
export async function patternProblems(
  text: string,
  check: (pattern: string) => Promise<string | null>,
): Promise<Map<number, string>> {
  const problems = new Map<number, string>();
  const lines = text.split("\n");
  const answers = await Promise.all(
    lines.map((line) => (line.trim() === "" ? Promise.resolve(null) : check(line))),
  );
  answers.forEach((answer, i) => {
    if (answer !== null) problems.set(i + 1, answer);
  });
  return problems;
}

/** Today's replacements, most first, then by kind. */
export function countsByKind(today: Record<string, number>): [string, number][] {
  return Object.entries(today).sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]));
}
