/*
 * Builds a report and writes it as markdown, JSON or CSV, with an optional narrative drafted by a
 * model. `run_report` drives the rest: a report that cannot be built ends it at once, while a
 * failed model call only changes the document's opening. The plain markdown is both the text sent
 * to the model and the body shown beneath its answer.
 */
#include "report/output.h"

#include "ai/config.h"
#include "ai/llama_client.h"
#include "platform/text.h"
#include "report/render.h"

namespace quietpad::report {

const std::string_view kNarrativeSystemPrompt =
    R"P(You turn a developer's work report (markdown: per project the commits, failed commands, browser errors, notes, coding-agent prompts and active time) into a short plain-language narrative in markdown, at most about 150 words. For a standup report write three short lists under the headings '### Done', '### Next' and '### Blocked' (Next from open threads such as failing commands or questions in the notes; Blocked only what the report shows is stuck, else 'Nothing'). For any other report write one short paragraph per project under '### Summary'. Do not repeat the timesheet, and do not invent anything the report does not hold.)P";

Result<Format> parse_format(std::string_view text) {
    if (text == "markdown")
        return Format::Markdown;
    if (text == "json")
        return Format::Json;
    if (text == "csv")
        return Format::Csv;
    return fail("Unknown format: " + std::string(text) + " (use markdown, json or csv)");
}

Document write_document(const Report& report, bool narrate, const ai::CallOptions& options) {
    Document document;
    document.plain = render_markdown(report);
    document.markdown = document.plain;
    if (!narrate)
        return document;
    ai::AiConfig const config = ai::load_ai_config();
    // A blank endpoint means no model is set, which is not a failure: both the narrative and its
    // error stay empty.
    if (platform::trim(config.endpoint).empty())
        return document;
    auto reply = ai::call_llama_cpp(config, kNarrativeSystemPrompt, document.plain,
                                    ai::ReplyFormat::Text, options);
    if (reply && !platform::trim(*reply).empty()) {
        document.narrative = std::string(platform::trim(*reply));
        document.markdown = *document.narrative + "\n\n---\n\n" + document.plain;
        return document;
    }
    // Reached by a failed call or by a reply of nothing but white space; `reply.error()` is read
    // only in the first case.
    document.narrative_error = reply ? std::string("the model answered nothing") : reply.error();
    document.markdown = "_No narrative: the local model call failed (" + *document.narrative_error +
                        ") \u2014 showing the report alone._\n\n" + document.plain;
    return document;
}

OrderedJson report_json(const Report& report, const Document& document) {
    OrderedJson out = to_json(report);
    out["markdown"] = document.markdown;
    // Both keys are written even when empty, as null, so readers can rely on their being there.
    out["narrative"] = document.narrative ? OrderedJson(*document.narrative) : OrderedJson(nullptr);
    out["narrativeError"] =
        document.narrative_error ? OrderedJson(*document.narrative_error) : OrderedJson(nullptr);
    out["timesheet"] = render_timesheet(report);
    out["csv"] = render_csv(report);
    return out;
}

Result<std::string> run_report(const ReportRequest& request, Format format, bool narrate,
                               const ai::CallOptions& options) {
    auto const report = TRY(build_report(request));
    // CSV leaves before `write_document`, so asking for it never calls the model, even with
    // `narrate` set.
    if (format == Format::Csv)
        return render_csv(report);
    auto const document = write_document(report, narrate, options);
    if (format == Format::Markdown)
        return document.markdown;
    // The `replace` handler swaps invalid UTF-8 for U+FFFD; by default `dump` would throw on it.
    return report_json(report, document)
               .dump(2, ' ', false, OrderedJson::error_handler_t::replace) +
           "\n";
}

} // namespace quietpad::report
