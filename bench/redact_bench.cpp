// The redaction on a labelled corpus: recall by kind (a secret counts as caught when it no longer
// stands in the line), ordinary lines changed, and every miss and false positive by kind; then
// the same on a corpus of pasted forms made afresh for this run from templates of its own
// (paste_corpus.cpp, a new seed each run unless --seed gives one); then the cost per capture of
// cleaning a 6,000-byte diff (the secret files left out, the secrets replaced) against copying
// the same bytes, with the median, the 90th percentile and the spread of the runs.
//
//   redact_bench [--per-kind N] [--ordinary N] [--runs R] [--seed S] [--per-template N]
//                [--paste-ordinary N]
#include "paste_corpus.h"
#include "redact/redactor.h"
#include "redact/secret_files.h"
#include "support/secret_corpus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using quietpad::redact::Redactor;

struct Figures {
    double median;
    double p90;
    double low;
    double high;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t const p90 = (v.size() * 9 + 9) / 10 - 1;
    return {v[v.size() / 2], v[p90], v.front(), v.back()};
}

/// Recall by form and by vendor or client, every miss (a few of each), and the ordinary lines
/// changed with the kind that fired.
void report_paste_corpus(const quietpad::bench::PasteCorpus& corpus, const Redactor& redactor) {
    std::map<std::string, std::pair<std::size_t, std::size_t>> by_form, by_vendor;
    std::map<std::string, std::vector<std::string>> misses;
    std::size_t caught_all = 0;
    for (auto const& s : corpus.secrets) {
        bool const caught = redactor.apply(s.line).text.find(s.secret) == std::string::npos;
        auto const vendor = s.form + " / " + s.vendor;
        ++by_form[s.form].second;
        ++by_vendor[vendor].second;
        if (caught) {
            ++caught_all;
            ++by_form[s.form].first;
            ++by_vendor[vendor].first;
        } else if (misses[vendor].size() < 3) {
            misses[vendor].push_back(s.line);
        }
    }
    std::printf("\npasted forms made afresh (seed %u):\n%-44s %8s %8s %8s\n", corpus.seed, "form",
                "secrets", "caught", "recall");
    auto const row = [](const std::string& name, std::pair<std::size_t, std::size_t> c) {
        std::printf("%-44s %8zu %8zu %7.2f%%\n", name.c_str(), c.second, c.first,
                    100.0 * double(c.first) / double(c.second));
    };
    for (auto const& [form, c] : by_form)
        row(form, c);
    row("all", {caught_all, corpus.secrets.size()});
    std::printf("\nby vendor or client:\n");
    for (auto const& [vendor, c] : by_vendor)
        row(vendor, c);
    std::map<std::string, std::size_t> fired;
    std::vector<std::string> changed;
    for (auto const& line : corpus.ordinary) {
        auto const out = redactor.apply(line);
        if (out.findings.empty())
            continue;
        changed.push_back(line);
        for (auto const& f : out.findings)
            ++fired[f.kind];
    }
    std::printf("\npasted ordinary lines: %zu, changed: %zu (%.3f%%)\n", corpus.ordinary.size(),
                changed.size(), 100.0 * double(changed.size()) / double(corpus.ordinary.size()));
    for (auto const& [kind, n] : fired)
        std::printf("  fired on ordinary lines: %s: %zu\n", kind.c_str(), n);
    for (std::size_t i = 0; i < changed.size() && i < 20; ++i)
        std::printf("  changed: %s\n", changed[i].c_str());
    for (auto const& [vendor, lines] : misses)
        for (auto const& line : lines)
            std::printf("  missed %s: %s\n", vendor.c_str(), line.c_str());
}

/// A diff of about `bytes` bytes shaped like a capture's: files of code with the corpus's lines
/// as added and removed lines, one secret line in about every fifty.
std::string make_diff(const quietpad::testing::Corpus& corpus, std::size_t bytes) {
    std::string diff;
    std::size_t o = 0, s = 0, file = 0;
    while (diff.size() < bytes) {
        diff += "diff --git a/src/mod" + std::to_string(file) + ".ts b/src/mod" +
                std::to_string(file) + ".ts\n--- a/src/mod" + std::to_string(file) +
                ".ts\n+++ b/src/mod" + std::to_string(file) + ".ts\n@@ -1,12 +1,14 @@\n";
        ++file;
        for (int line = 0; line < 12 && diff.size() < bytes; ++line) {
            bool const secret = (o + s) % 50 == 49;
            std::string const& text = secret ? corpus.secrets[s++ % corpus.secrets.size()].line
                                             : corpus.ordinary[o++ % corpus.ordinary.size()];
            diff += (line % 3 == 0 ? "-" : "+") + text + "\n";
        }
    }
    diff.resize(bytes);
    return diff;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t per_kind = 300, ordinary = 10000, runs = 31, per_template = 20,
                paste_ordinary = 20000;
    auto seed = static_cast<std::uint32_t>(std::random_device{}());
    for (int i = 1; i + 1 < argc; i += 2) {
        std::size_t const value = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--per-kind") == 0)
            per_kind = value;
        else if (std::strcmp(argv[i], "--ordinary") == 0)
            ordinary = value;
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = value;
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--per-template") == 0)
            per_template = value;
        else if (std::strcmp(argv[i], "--paste-ordinary") == 0)
            paste_ordinary = value;
    }
    auto const corpus = quietpad::testing::make_corpus(per_kind, ordinary);
    Redactor const redactor;

    std::map<std::string, std::pair<std::size_t, std::size_t>> by_kind; // caught, total
    std::vector<std::string> misses;
    for (auto const& s : corpus.secrets) {
        auto& [caught, total] = by_kind[s.kind];
        ++total;
        if (redactor.apply(s.line).text.find(s.secret) == std::string::npos)
            ++caught;
        else
            misses.push_back(s.kind + ": " + s.line);
    }
    std::map<std::string, std::size_t> false_by_kind;
    std::vector<std::string> false_positives;
    std::size_t changed = 0;
    for (auto const& line : corpus.ordinary) {
        auto const out = redactor.apply(line);
        if (out.findings.empty())
            continue;
        ++changed;
        for (auto const& f : out.findings)
            ++false_by_kind[f.kind];
        false_positives.push_back(line);
    }

    std::size_t caught_all = 0;
    std::printf("%-24s %8s %8s %8s\n", "kind", "secrets", "caught", "recall");
    for (auto const& [kind, counts] : by_kind) {
        caught_all += counts.first;
        std::printf("%-24s %8zu %8zu %7.2f%%\n", kind.c_str(), counts.second, counts.first,
                    100.0 * double(counts.first) / double(counts.second));
    }
    std::printf("%-24s %8zu %8zu %7.2f%%\n", "all", corpus.secrets.size(), caught_all,
                100.0 * double(caught_all) / double(corpus.secrets.size()));
    std::printf("\nordinary lines: %zu, changed: %zu (%.3f%%)\n", corpus.ordinary.size(), changed,
                100.0 * double(changed) / double(corpus.ordinary.size()));
    for (auto const& [kind, n] : false_by_kind)
        std::printf("  false positives of %s: %zu\n", kind.c_str(), n);
    for (auto const& line : false_positives)
        std::printf("  changed: %s\n", line.c_str());
    for (auto const& line : misses)
        std::printf("  missed %s\n", line.c_str());

    report_paste_corpus(quietpad::bench::make_paste_corpus(seed, per_template, paste_ordinary),
                        redactor);

    // The cost per capture: a 6,000-byte diff, cleaned 200 times per run.
    std::string const diff = make_diff(corpus, 6000);
    quietpad::redact::IgnoreList const ignore("*.sqlite\nprivate/\n");
    constexpr int kPerRun = 200;
    std::vector<double> clean_ms, copy_ms;
    std::size_t sink = 0;
    for (std::size_t r = 0; r < runs; ++r) {
        auto start = Clock::now();
        for (int i = 0; i < kPerRun; ++i) {
            auto const kept = quietpad::redact::leave_out_secret_files(diff, ignore);
            sink += redactor.apply(kept).text.size();
        }
        clean_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                           kPerRun);
        start = Clock::now();
        for (int i = 0; i < kPerRun; ++i) {
            std::string copy = diff;
            sink += copy.size();
        }
        copy_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                          kPerRun);
    }
    auto const c = figures(clean_ms);
    auto const k = figures(copy_ms);
    std::printf(
        "\n6,000-byte diff, per capture (%zu runs of %d): clean median %.3f ms, p90 %.3f ms "
        "(%.3f–%.3f), copy %.4f ms (%.4f–%.4f); goal at most 1 ms at p90\n",
        runs, kPerRun, c.median, c.p90, c.low, c.high, k.median, k.low, k.high);

    // The worst case: 6,000 bytes of nothing but secrets of every kind, so that the words of
    // nearly every row stand in the text and nearly every pattern is tried.
    std::string dense;
    for (std::size_t i = 0; dense.size() < 6000; i += 37)
        dense += "+" + corpus.secrets[i % corpus.secrets.size()].line + "\n";
    dense.resize(6000);
    std::vector<double> dense_ms;
    for (std::size_t r = 0; r < runs; ++r) {
        auto const start = Clock::now();
        for (int i = 0; i < kPerRun; ++i)
            sink += redactor.apply(dense).text.size();
        dense_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                           kPerRun);
    }
    auto const d = figures(dense_ms);
    std::printf("6,000 bytes of secret lines only: median %.3f ms, p90 %.3f ms (%.3f–%.3f)\n",
                d.median, d.p90, d.low, d.high);

    // One line of 200,000 bytes, as a minified bundle or a long log line: the words of many rows
    // stand in it again and again, with nothing that completes a match, so a pattern that
    // searched to the end of the line from each of them would show here.
    std::string minified;
    for (std::size_t i = 0; minified.size() < 200000; ++i)
        minified += i % 2 == 0 ? "function login(a){return mysql.session(auth,token)};"
                               : "var key=\"x\",api=1,u=\"a:b:c:d\";login -u a;";
    std::vector<double> long_ms;
    for (std::size_t r = 0; r < runs; ++r) {
        auto const start = Clock::now();
        sink += redactor.apply(minified).text.size();
        long_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    auto const l = figures(long_ms);
    std::printf("one line of %zu bytes: median %.2f ms, p90 %.2f ms (%.2f–%.2f)\n", minified.size(),
                l.median, l.p90, l.low, l.high);
    return sink == 0 ? 1 : 0;
}
