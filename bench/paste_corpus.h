#pragma once

// A corpus of secrets in the forms developers paste every day, made afresh on every run (a new
// seed each time unless one is given) from templates of its own, kept apart from the tests'
// corpus and written without looking at the detectors' table, to measure how the redaction fares
// on text it was not written beside. Every secret is made up here; none is a real credential.

#include <cstdint>
#include <string>
#include <vector>

namespace quietpad::bench {

struct PastedSecret {
    std::string form;   ///< the family of forms: "vendor token", "client password flag", …
    std::string vendor; ///< the vendor or the client, for the figures by kind
    std::string secret;
    std::string line;
};

struct PasteCorpus {
    std::uint32_t seed = 0;
    std::vector<PastedSecret> secrets;
    std::vector<std::string> ordinary;
};

/// `per_template` secrets from each template, `ordinary` ordinary lines.
PasteCorpus make_paste_corpus(std::uint32_t seed, std::size_t per_template, std::size_t ordinary);

} // namespace quietpad::bench
