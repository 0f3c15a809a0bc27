// The detectors, one kind a row: each finds its secrets where developers paste them, replaces
// exactly the secret, and leaves ordinary text that looks a little like a secret alone.

#include "redact/detectors.h"
#include "redact/redactor.h"
#include "support/secret_corpus.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace quietpad::redact {
namespace {

struct Case {
    const char* kind;
    const char* text;
    const char* expected;
};

// Made-up values only; none is a real credential.
const Case kSecrets[] = {
    {"AWS access key id", "export AWS_ACCESS_KEY_ID=AKIAZ7QX4NR2KD5PLM3W",
     "export AWS_ACCESS_KEY_ID=[redacted: AWS access key id]"},
    {"AWS access key id", "temp creds ASIAQ2W3E4R5T6Y7U8I9 expire at noon",
     "temp creds [redacted: AWS access key id] expire at noon"},
    {"AWS secret key", "aws_secret_access_key = k8Jd/2mQpL+x9ZtR4vWb7NcY1eHf3GaS6uTo0iPz",
     "aws_secret_access_key = [redacted: AWS secret key]"},
    {"Google API key",
     "curl 'https://maps.example/geo?key=AIzaSyD4fake-key_0123456789abcdefghijkl&q=1'",
     "curl 'https://maps.example/geo?key=[redacted: Google API key]&q=1'"},
    {"Azure key",
     "DefaultEndpointsProtocol=https;AccountName=x;AccountKey=c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0==;",
     "DefaultEndpointsProtocol=https;AccountName=x;AccountKey=[redacted: Azure key];"},
    {"Azure key", "az login -p Ab38Q~kdQ2x9fakeFAKEfake0123456789abcdE",
     "az login -p [redacted: Azure key]"},
    {"GitHub token", "git clone https://ghp_Abcdefghij0123456789ABCDEFGHIJklmnop@github.com/a/b",
     "git clone https://[redacted: GitHub token]@github.com/a/b"},
    {"GitHub token", "gho_Abcdefghij0123456789ABCDEFGHIJklmnop", "[redacted: GitHub token]"},
    {"GitHub token", "token ghu_Abcdefghij0123456789ABCDEFGHIJklmnop.",
     "token [redacted: GitHub token]."},
    {"GitHub token", "(ghs_Abcdefghij0123456789ABCDEFGHIJklmnop)", "([redacted: GitHub token])"},
    {"GitHub token", "ghr_Abcdefghij0123456789ABCDEFGHIJklmnop", "[redacted: GitHub token]"},
    {"GitHub token",
     "GH_TOKEN=github_pat_11ABCDEFG0123456789abc_"
     "abcdefghijABCDEFGHIJ0123456789abcdefghijABCDEFGHIJ012345678",
     "GH_TOKEN=[redacted: GitHub token]"},
    {"GitLab token", "PRIVATE-TOKEN: glpat-Ab3dEf6hIj9kLm2nOp5q",
     "PRIVATE-TOKEN: [redacted: GitLab token]"},
    {"Slack token", "SLACK_BOT_TOKEN=xoxb-123456789012-abcdefABCDEF0123456789",
     "SLACK_BOT_TOKEN=[redacted: Slack token]"},
    {"Slack webhook",
     "curl -d @msg.json "
     "https://hooks.slack.com/services/T00000000/B00000000/XXXXfakeXXXXfakeXXXXfake ok",
     "curl -d @msg.json [redacted: Slack webhook] ok"},
    {"Stripe key", "stripe.api_key = \"sk_live_4eC39HqLyjWDarjtT1zdp7dc\"",
     "stripe.api_key = \"[redacted: Stripe key]\""},
    {"npm token", "//registry.npmjs.org/:_authToken=npm_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789",
     "//registry.npmjs.org/:_authToken=[redacted: npm token]"},
    {"PyPI token",
     "twine upload -p "
     "pypi-AgEIcHlwaS5vcmcCJDAwMDAwMDAwLTAwMDAtMDAwMC0wMDAwLTAwMDAwMDAwMDAwMAACKlsz dist/*",
     "twine upload -p [redacted: PyPI token] dist/*"},
    {"OpenAI key", "export OPENAI_API_KEY=sk-proj-Ab12Cd34Ef56Gh78Ij90Kl12Mn34Op56Qr78St90",
     "export OPENAI_API_KEY=[redacted: OpenAI key]"},
    {"OpenAI key", "Incorrect API key provided: sk-Ab12Cd34Ef56Gh78Ij90Kl12Mn34Op56Qr78St90Uv12.",
     "Incorrect API key provided: [redacted: OpenAI key]."},
    {"Anthropic key",
     "ANTHROPIC_API_KEY=sk-ant-api03-Ab12Cd34Ef56Gh78Ij90Kl12Mn34Op56Qr78St90Uv12Wx34Yz56-_"
     "Ab12Cd34Ef56Gh78Ij90Kl12Mn34Op56Qr78St90Uv1AA",
     "ANTHROPIC_API_KEY=[redacted: Anthropic key]"},
    {"Hugging Face token", "huggingface-cli login --token hf_AbCdEfGhIjKlMnOpQrStUvWxYz01234567",
     "huggingface-cli login --token [redacted: Hugging Face token]"},
    {"JSON Web Token",
     "curl -b "
     "'session=eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dBjftJeZ4CVPmB92K27uhbUJU1p1r_"
     "wW1gFWFOEjXk' x",
     "curl -b 'session=[redacted: JSON Web Token]' x"},
    {"Authorization header",
     "curl -H 'Authorization: Basic ZGFuYTpodW50ZXIyaHVudGVyMg==' http://127.0.0.1/",
     "curl -H 'Authorization: Basic [redacted: Authorization header]' http://127.0.0.1/"},
    {"Authorization header", "\"authorization\": \"Bearer abc.def-ghi_jkl~mno\"",
     "\"authorization\": \"Bearer [redacted: Authorization header]\""},
    {"bearer token", "send it with bearer Zm9vYmFyYmF6cXV4cXV1eA== please",
     "send it with bearer [redacted: bearer token] please"},
    {"password in address", "psql postgres://app:s3cr3t-Pa55@db.internal:5432/app",
     "psql postgres://app:[redacted: password in address]@db.internal:5432/app"},
    {"password in address", "redis://:Xk29fjQp@cache:6379",
     "redis://:[redacted: password in address]@cache:6379"},
    {"password", "Server=sql;Database=app;User Id=app;Password=Tr0ub4dor&3;",
     "Server=sql;Database=app;User Id=app;Password=[redacted: password];"},
    {"password", "mysql --user=root --password=hunter22 shop",
     "mysql --user=root --password=[redacted: password] shop"},
    {"password", "curl -u admin:Tr0ub4dor3 http://127.0.0.1:9200",
     "curl -u admin:[redacted: password] http://127.0.0.1:9200"},
    {"key", "SOMETHING_API_KEY=f7e6d5c4b3a2", "SOMETHING_API_KEY=[redacted: key]"},
    {"secret", "  \"client_secret\": \"d8f7a6s5d4f3g2h1\",",
     "  \"client_secret\": \"[redacted: secret]\","},
    {"secret", "app.config['SECRET_KEY'] = 'dev-9f8e7d6c5b4a'",
     "app.config['SECRET_KEY'] = '[redacted: secret]'"},
    {"token", "--token 9f8e7d6c5b4a3f2e1d0c", "--token [redacted: token]"},
    {"token", "refresh_token: 'a1b2c3d4e5f6g7h8'", "refresh_token: '[redacted: token]'"},
    {"private key",
     "key:\n-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAABG5vbmU=\nAAAA\n-----END "
     "OPENSSH PRIVATE KEY-----\nthanks",
     "key:\n[redacted: private key]\nthanks"},
    {"private key", "+-----BEGIN RSA PRIVATE KEY-----\n+MIIEowIBAAKCAQEA\n(diff truncated)",
     "+[redacted: private key]"},
};

TEST(DetectorsTest, EachKindIsReplacedAndNothingElseChanges) {
    Redactor const redactor;
    for (auto const& c : kSecrets) {
        SCOPED_TRACE(c.text);
        auto const out = redactor.apply(c.text);
        EXPECT_EQ(out.text, c.expected);
        ASSERT_EQ(out.findings.size(), 1u);
        EXPECT_EQ(out.findings[0].kind, c.kind);
    }
}

// Text that looks a little like a secret and is none.
const char* const kOrdinary[] = {
    "git show 3f786850e387550fdab836ed7e6dc881de23001b",
    "GET /api/orders/550e8400-e29b-41d4-a716-446655440000 404",
    "<img "
    "src=\"data:image/"
    "png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg"
    "==\">",
    "/home/dana/src/app/node_modules/.pnpm/react-dom@18.2.0/node_modules/react-dom/cjs/"
    "react-dom.development.js",
    "npm install typescript@5.4.5 vite@5.2.11",
    "cargo test auth::tests::token_refresh_fails_without_secret",
    "+  color: #ff00aa; background: #1e1e2e;",
    "+MAX_TOKENS=4096",
    "client.chat(max_tokens=200, temperature=0.2)",
    "+  token_count = len(tokens)",
    "+const password = form.get(\"password\");",
    "+  const token = await getToken(user);",
    "+API_KEY=${API_KEY}",
    "+OPENAI_API_KEY=<your-key>",
    "+DB_PASSWORD=changeme",
    "+STRIPE_KEY=xxxxxxxxxxxxxxxx",
    "+  secret: ${{ secrets.DEPLOY_KEY }}",
    "+SECRET_FILE=/run/secrets/db",
    "+  sort_key: \"created_at_desc\"",
    "the password reset mail says: see the wiki",
    "psql postgres://localhost:5432/app",
    "postgres://user:password@localhost/app in the README is an example",
    "Bearer tokens expire after 15 minutes",
    "kubectl get secret web-tls -o yaml",
    "+  tokenizer: \"llama-bpe\"",
    "sha512-z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/"
    "SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg==",
    "docker pull alpine@sha256:c5b1261d6d3e43071626931fc004f70149baeba2c8ec672bd4f27761f8e1ad6b",
};

TEST(DetectorsTest, OrdinaryTextStaysAsItIs) {
    Redactor const redactor;
    for (auto const* text : kOrdinary) {
        auto const out = redactor.apply(text);
        EXPECT_EQ(out.text, text);
    }
}

// The corpus holds made-up secrets of every kind in commands, diffs, prompts, traces and
// addresses, and ordinary lines of the same shapes; the figures the benchmark prints for the
// same corpus hold here as a floor.
TEST(DetectorsTest, CorpusRecallAndOrdinaryLinesChanged) {
    auto const corpus = testing::make_corpus(300, 5000);
    Redactor const redactor;
    std::map<std::string, std::size_t> missed;
    std::size_t misses = 0;
    for (auto const& s : corpus.secrets) {
        auto const out = redactor.apply(s.line);
        if (out.text.find(s.secret) != std::string::npos) {
            ++misses;
            if (++missed[s.kind] <= 2)
                ADD_FAILURE() << "missed " << s.kind << ": " << s.line;
        }
    }
    std::size_t changed = 0;
    for (auto const& line : corpus.ordinary)
        if (redactor.apply(line).text != line && ++changed <= 5)
            ADD_FAILURE() << "changed: " << line;
    EXPECT_LE(misses * 100, corpus.secrets.size()) << "recall under 99 %";
    EXPECT_LE(changed * 1000, corpus.ordinary.size() * 5) << "over 0.5 % of ordinary lines changed";
}

TEST(DetectorsTest, EveryKindOfTheCorpusHasADetector) {
    std::set<std::string> kinds;
    for (auto const& d : builtin_detectors())
        kinds.insert(std::string(d.kind));
    // The assignment detectors answer the kind their name says.
    kinds.insert({"password", "secret", "token", "key"});
    for (auto const& s : testing::one_of_each_kind())
        EXPECT_TRUE(kinds.contains(s.kind)) << s.kind;
}

TEST(RedactorTest, OwnPatternsAllowListAndOverlaps) {
    auto const redactor =
        Redactor::with_rules({{"ACME-[0-9]{6}", "internal id=(\\w+)"}, {"sk_test_allowedfixture"}});
    ASSERT_TRUE(redactor) << redactor.error();
    // An own pattern with a group replaces only the group; the allow list keeps a known test key.
    EXPECT_EQ(redactor->apply("ticket ACME-123456, internal id=abc123").text,
              "ticket [redacted: own pattern], internal id=[redacted: own pattern]");
    EXPECT_EQ(redactor->apply("sk_test_allowedfixture0000").text, "sk_test_allowedfixture0000");
    // A GitHub token inside an Authorization header is reported once, as what it is.
    auto const both =
        redactor->apply("Authorization: Bearer ghp_Abcdefghij0123456789ABCDEFGHIJklmnop");
    ASSERT_EQ(both.findings.size(), 1u);
    EXPECT_EQ(both.findings[0].kind, "GitHub token");
}

TEST(RedactorTest, BadPatternsAreNamedWithTheirError) {
    auto const unclosed = check_pattern("(abc");
    ASSERT_FALSE(unclosed);
    EXPECT_EQ(unclosed.error().rfind("Pattern \"(abc\": missing closing parenthesis", 0), 0u)
        << unclosed.error();
    auto const empty = check_pattern("x*");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "Pattern \"x*\" matches empty text");
    auto const refused = Redactor::with_rules({{"ok", "[z-a]"}, {}});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("[z-a]"), std::string::npos);
}

TEST(RedactorTest, TextThatIsNotUtf8IsStillSearched) {
    std::string text = "\xff\xfe token ghp_Abcdefghij0123456789ABCDEFGHIJklmnop \xc3";
    auto const out = Redactor().apply(text);
    EXPECT_EQ(out.text, "\xff\xfe token [redacted: GitHub token] \xc3");
}

} // namespace
} // namespace quietpad::redact
