// The redaction on a labelled corpus: recall by kind (a secret counts as caught when it no longer
// stands in the line), ordinary lines changed, and every miss and false positive by kind; then
// the cost per capture of cleaning a 6,000-byte diff (the secret files left out, the secrets
// replaced) against copying the same bytes, with the median and the spread of the runs.
//
//   redact_bench [--per-kind N] [--ordinary N] [--runs R]
#include "redact/redactor.h"
#include "redact/secret_files.h"
#include "support/secret_corpus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using quietpad::redact::Redactor;

struct Figures {
    double median;
    double low;
    double high;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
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
    std::size_t per_kind = 300, ordinary = 10000, runs = 31;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::size_t const value = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--per-kind") == 0)
            per_kind = value;
        else if (std::strcmp(argv[i], "--ordinary") == 0)
            ordinary = value;
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = value;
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
    std::printf("\n6,000-byte diff, per capture (%zu runs of %d): clean %.3f ms (%.3f–%.3f), "
                "copy %.4f ms (%.4f–%.4f); goal at most 1 ms\n",
                runs, kPerRun, c.median, c.low, c.high, k.median, k.low, k.high);
    return sink == 0 ? 1 : 0;
}
