#pragma once

#include "ai/call_options.h"
#include "platform/json.h"
#include "platform/result.h"
#include "report/report.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::report {

/// The system message of the narrative (one line).
extern const std::string_view kNarrativeSystemPrompt;

/// What a report is written as.
enum class Format { Markdown, Json, Csv };

/// "markdown", "json" or "csv"; "Unknown format: …" otherwise.
[[nodiscard]] Result<Format> parse_format(std::string_view text);

/// The markdown document with, when a model server is set, a short narrative drafted from it
/// above it.
struct Document {
    std::string markdown; ///< what is shown: the narrative (if any) and the document
    std::string plain;    ///< the document alone
    std::optional<std::string> narrative; ///< the model's narrative
    /// Why there is no narrative although a model server is set: the failed call's reason.
    std::optional<std::string> narrative_error;
};

/// The document of the report. With `narrate` and a model endpoint in the settings, the model is
/// asked (like a compile: one text request, its time limit) for a narrative, put above the
/// document under a rule; a failed call gives the document alone, opened by a line saying why.
/// Never fails.
Document write_document(const Report& report, bool narrate, const ai::CallOptions& options = {});

/// One report as the terminal, the MCP tool and the window get it: built, then written in the
/// format. Markdown is the document (narrated when a model is set); JSON the report's data with
/// "markdown", "narrative", "narrativeError", "timesheet" and "csv"; CSV the timesheet only,
/// never narrated.
[[nodiscard]] Result<std::string> run_report(const ReportRequest& request, Format format,
                                             bool narrate, const ai::CallOptions& options = {});

/// The report's JSON with the document in it (see `run_report`).
OrderedJson report_json(const Report& report, const Document& document);

} // namespace quietpad::report
