#pragma once

// A labelled corpus for the redaction: lines holding made-up secrets of every kind in the places
// developers paste them, and ordinary lines of the same shapes that must stay as they are. Every
// secret is generated here from a seeded random source; none is a real credential.

#include <cstdint>
#include <string>
#include <vector>

namespace quietpad::testing {

/// One line holding a secret: the line, the secret as it stands in it, and the kind the
/// redaction should report.
struct SecretLine {
    std::string kind;
    std::string secret;
    std::string line;
};

struct Corpus {
    std::vector<SecretLine> secrets;
    std::vector<std::string> ordinary;
};

/// `per_kind` secret lines of every kind and `ordinary` ordinary lines, the same for the same
/// seed.
Corpus make_corpus(std::size_t per_kind, std::size_t ordinary, std::uint32_t seed = 20261215);

/// One made-up secret of every kind, in a line that names it as a developer would write it.
std::vector<SecretLine> one_of_each_kind(std::uint32_t seed = 7);

/// One made-up secret in each surrounding of every kind.
std::vector<SecretLine> each_surrounding(std::uint32_t seed = 11);

} // namespace quietpad::testing
