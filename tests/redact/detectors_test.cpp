// The detectors, one kind a row: each finds its secrets where developers paste them, replaces
// exactly the secret, and leaves ordinary text that looks a little like a secret alone.

#include "redact/detectors.h"
#include "redact/keywords.h"
#include "redact/pattern.h"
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
    {"private key",
     "{\"type\": \"service_account\", \"private_key\": \"-----BEGIN PRIVATE "
     "KEY-----\\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\\nAbCd\\n-----END PRIVATE KEY-----\\n\", "
     "\"client_id\": \"1234\"}",
     "{\"type\": \"service_account\", \"private_key\": \"[redacted: private key]\\n\", "
     "\"client_id\": \"1234\"}"},

    // Vendors whose prefixes share a start: the longer prefix names the kind.
    {"OpenRouter key",
     "export "
     "OPENROUTER_API_KEY=sk-or-v1-0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
     "export OPENROUTER_API_KEY=[redacted: OpenRouter key]"},
    {"DeepSeek key",
     "client = OpenAI(base_url=url, api_key=\"sk-0123456789abcdef0123456789abcdef\")",
     "client = OpenAI(base_url=url, api_key=\"[redacted: DeepSeek key]\")"},
    {"Telegram bot token",
     "curl https://api.telegram.org/bot1234567890:AAHfakeFAKEfake0123456789abcdefABCD/getMe",
     "curl https://api.telegram.org/bot[redacted: Telegram bot token]/getMe"},
    {"Discord token",
     "Authorization: Bot MTA5ODc2NTQzMjEwOTg3NjU0.GaBcDe.abcdefghijklmnopqrstuvwxyz0123456",
     "Authorization: Bot [redacted: Discord token]"},
    {"Okta token", "curl -H 'Authorization: SSWS 00AbCdEfGhIjKlMnOpQrStUvWxYz0123456789ABCD' x",
     "curl -H 'Authorization: SSWS [redacted: Okta token]' x"},

    // Passwords given to clients, attached and separate.
    {"password", "mysql -h db -u root -pS3cr3tPass shop",
     "mysql -h db -u root -p[redacted: password] shop"},
    {"password", "mysqldump -uroot -p'my pass 1' shop",
     "mysqldump -uroot -p'[redacted: password]' shop"},
    {"password", "sshpass -p 'Ssh!Pass99' ssh dana@host",
     "sshpass -p '[redacted: password]' ssh dana@host"},
    {"password", "redis-cli -h cache -a R3disPassw0rd ping",
     "redis-cli -h cache -a [redacted: password] ping"},
    {"password", "mongosh --host db -u admin -p M0ngoPass --quiet",
     "mongosh --host db -u admin -p [redacted: password] --quiet"},
    {"password", "docker login -u dana -p Dkr9Pass registry.example.com",
     "docker login -u dana -p [redacted: password] registry.example.com"},
    {"password", "PGPASSWORD=Hunter2xyz psql -h db -U app",
     "PGPASSWORD=[redacted: password] psql -h db -U app"},
    {"password", "curl -uadmin:Adm1nPass http://127.0.0.1:9200",
     "curl -uadmin:[redacted: password] http://127.0.0.1:9200"},
    {"password", "openssl pkcs12 -export -passout pass:P12Pass99 -out a.p12",
     "openssl pkcs12 -export -passout pass:[redacted: password] -out a.p12"},
    {"password", "kubectl create secret generic db --from-literal=password=K8sPassw0rd",
     "kubectl create secret generic db --from-literal=password=[redacted: password]"},
    {"password", "requests.get(url, auth=(\"u\", \"hunter2\"))",
     "requests.get(url, auth=(\"u\", \"[redacted: password]\"))"},
    {"password", "      <password>Mvn!Pass42</password>",
     "      <password>[redacted: password]</password>"},
    {"password", "<add key=\"SmtpPassword\" value=\"Smtp!Pass42\" />",
     "<add key=\"SmtpPassword\" value=\"[redacted: password]\" />"},
    {"password", "define('DB_PASSWORD', 'Wp!Pass42');",
     "define('DB_PASSWORD', '[redacted: password]');"},
    // Credential files.
    {"password", "machine api.example.com login dana password NetrcP4ss",
     "machine api.example.com login dana password [redacted: password]"},
    {"password", "machine api.example.com\n  login dana\n  password NetrcP4ss\n",
     "machine api.example.com\n  login dana\n  password [redacted: password]\n"},
    {"password", "machine ftp.example.org\n  login ops\n  password KaboTemuRi\n",
     "machine ftp.example.org\n  login ops\n  password [redacted: password]\n"},
    {"password", "db.example.com:5432:app:dana:PgP4ssw0rd",
     "db.example.com:5432:app:dana:[redacted: password]"},
    {"password in address", "ssh dana:Sup3rPass@bastion.example.com",
     "ssh dana:[redacted: password in address]@bastion.example.com"},
    // Query parameters, custom headers, cookies.
    {"secret in address", "GET https://api.example.com/v1/items?api_key=q8Zk3mP0xW7rT2&page=2",
     "GET https://api.example.com/v1/items?api_key=[redacted: secret in address]&page=2"},
    {"auth header", "curl -H \"X-Api-Key: q8Zk3mP0xW7rT2vB\" https://api.example.com",
     "curl -H \"X-Api-Key: [redacted: auth header]\" https://api.example.com"},
    {"auth header", "  X-Auth-Token: q8Zk3mP0xW7rT2vB", "  X-Auth-Token: [redacted: auth header]"},
    {"session cookie", "Cookie: theme=dark; _app_session=Qk9xZ3h1V2t3d0pXb2hSTk1aZ2x3",
     "Cookie: theme=dark; _app_session=[redacted: session cookie]"},
    // The catch-all: a name that says secret in words no other row reads, a random value.
    {"generic secret", "+DEPLOY_CREDS=Zx8Yw7Vu6Ts5Rq4Po3Nm2",
     "+DEPLOY_CREDS=[redacted: generic secret]"},
    {"token", "API_TOKEN ?= mCAMDfpURaaD8UD5", "API_TOKEN ?= [redacted: token]"},
    {"token", "npm config set //npm.example.com/:_authToken Zx8Yw7Vu6Ts5Rq4Po3",
     "npm config set //npm.example.com/:_authToken [redacted: token]"},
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
    // A flag named password with no value, or reading standard input; a -p that is no password.
    "mysql -u root -p shop",
    "mysql -u root -p",
    "mysql --password",
    "echo \"$CR_PAT\" | docker login ghcr.io -u dana --password-stdin",
    "docker login --password-stdin ghcr.io",
    "docker run -p 8080:80 -u 1000:1000 -u node:node nginx:1.25",
    "unzip -p release.zip manifest.json",
    "redis-cli -h 127.0.0.1 -p 6379 ping",
    "ssh -p 2222 dana@build.internal",
    // References, versions, paths and digests.
    "curl -H \"X-Api-Key: ${API_KEY}\" http://127.0.0.1:8080/health",
    "curl -H \"Authorization: Bearer $GITHUB_TOKEN\" https://api.github.com/user",
    "+  password: ${DB_PASSWORD:-postgres}",
    "+  --private-key config/keys/deploy.pem",
    "+ signing_key_version = \"v2.1.0-rc.1\"",
    "docker pull "
    "alpine:3.19@sha256:c5b1261d6d3e43071626931fc004f70149baeba2c8ec672bd4f27761f8e1ad6b",
    "mailto:dana@example.com",
    "pytest tests/test_auth.py::test_password_reset_fcbbh",
    "https://app.example.com/login?next=%2Fsettings%2Fkeys&session_state=expired",
    "+  cache_key: \"deps-3f786850e387550fdab836ed7e6dc881de23001b\"",
    "+  \"keywords\": [\"auth\", \"token\", \"jwt\"],",
    "+    passwordField.setHint(R.string.password_hint);",
    "- api: /tmp/qtpd-home-Jk5BJo/work/api",
    "+\ttoken := getAccessToken(ctx)",
    "+  token = tokenFromHeader;",
    "API_TOKEN ?= $(shell cat .token)",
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

// The catch-all reads the name by its words and the value by its entropy (about 3.5 bits a
// character and up); placeholders, references and identifiers stay.
TEST(DetectorsTest, TheCatchAllWantsASecretsNameAndARandomValue) {
    struct Row {
        const char* text;
        bool replaced;
    };
    const Row kRows[] = {
        {"+DEPLOY_CREDS=Zx8Yw7Vu6Ts5Rq4Po3Nm2", true},
        {"  mailgun_api: k8J2mQ9xL4pR7vT1wZ", true},
        {"config.vendorApi = \"a1B2c3D4e5F6g7H8i9J0\";", true},
        {"+DEPLOY_CREDS=aaaaaaaaaabbbbbbbbbb", false},             // 1 bit a character
        {"+DEPLOY_CREDS=deploy_creds_from_vault", false},          // words
        {"+DEPLOY_CREDS=getDeployCredentials", false},             // an identifier
        {"  sort_key: Zx8Yw7Vu6Ts5Rq4Po3Nm2", false},              // an ordinary key
        {"  monkey: Zx8Yw7Vu6Ts5Rq4Po3Nm2", false},                // not a key at all
        {"  author: Zx8Yw7Vu6Ts5Rq4Po3Nm2", false},                // "auth" is no word of it
        {"+API_CREDS_URL=https://vault.internal/v1/creds", false}, // about the secret
        {"+DEPLOY_CREDS=Zx8Y", false},                             // too short to tell
    };
    Redactor const redactor;
    for (auto const& row : kRows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(!redactor.find(row.text).empty(), row.replaced);
    }
}

// The words of each row decide whether it is tried at all: a row that could find a secret in a
// text without one of its words would miss it there without a sound. Every row is checked on
// every surrounding of the corpus and its ordinary lines, and every row finds something there.
TEST(DetectorsTest, EachRowsWordsStandWhereverItFindsASecret) {
    std::vector<std::string> lines;
    for (auto const& s : testing::each_surrounding())
        lines.push_back(s.line);
    auto const ordinary = testing::make_corpus(0, 2000, 99).ordinary;
    lines.insert(lines.end(), ordinary.begin(), ordinary.end());
    auto const rows = builtin_detectors();
    std::vector<std::string_view> words;
    for (auto const& d : rows) {
        words.push_back(d.keywords);
        for (char c : d.keywords)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << d.kind << ": words are written in lower case";
    }
    KeywordIndex const index(words);
    std::vector<std::vector<bool>> tried;
    for (auto const& line : lines)
        tried.push_back(index.rows_to_try(line));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto const& row = rows[r];
        SCOPED_TRACE(std::string(row.kind) + ": " + std::string(row.pattern));
        auto const pattern = Pattern::compile(row.pattern);
        ASSERT_TRUE(pattern) << pattern.error();
        std::size_t found = 0, unseen = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            std::string_view const line = lines[l];
            auto const at = [&](Span s) { return line.substr(s.begin, s.end - s.begin); };
            bool secret = false;
            pattern->for_each(line, [&](const Match& m) {
                Candidate const c{at(m.whole), at(m.first), at(m.last), row.kind};
                secret = secret || row.check == nullptr || !row.check(c).empty();
            });
            if (!secret)
                continue;
            ++found;
            if (!tried[l][r] && ++unseen <= 2)
                ADD_FAILURE() << "finds a secret without its words: " << line;
        }
        EXPECT_GT(found, 0u) << "no line of the corpus is found by this row";
    }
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
    // A secret found by one row is no name for another: "-pS3cr3tPass shop" is no flag named
    // "pS3cr3tPass" whose value is "shop".
    EXPECT_EQ(redactor->apply("mysql -u root -pS3cr3tPass shop").text,
              "mysql -u root -p[redacted: password] shop");
    // A name rejected by its check does not hide the assignment in its value.
    // A secret before another in one command hides neither.
    EXPECT_EQ(redactor
                  ->apply("docker login -u ghp_Abcdefghij0123456789ABCDEFGHIJklmnop -p "
                          "Dkr9Pass ghcr.io")
                  .text,
              "docker login -u [redacted: GitHub token] -p [redacted: password] ghcr.io");
    EXPECT_EQ(redactor->apply("helm install --set-env=API_TOKEN=Zx8Yw7Vu6Ts5Rq4Po3 web").text,
              "helm install --set-env=API_TOKEN=[redacted: token] web");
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
