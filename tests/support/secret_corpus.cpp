#include "support/secret_corpus.h"

#include <functional>
#include <random>
#include <string_view>

namespace quietpad::testing {

namespace {

constexpr std::string_view kAlnum =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kUpperDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kHex = "0123456789abcdef";

class Source {
public:
    explicit Source(std::uint32_t seed) : random_(seed) {}

    std::string text(std::string_view alphabet, std::size_t n) {
        std::string out;
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        for (std::size_t i = 0; i < n; ++i)
            out += alphabet[pick(random_)];
        return out;
    }
    std::size_t number(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }
    template <class T> const T& one_of(const std::vector<T>& items) {
        return items[number(0, items.size() - 1)];
    }

private:
    std::mt19937 random_;
};

using Maker = std::function<std::string(Source&)>;

/// A kind: how to make one secret, and the lines it is pasted into ("{}" stands for it).
struct Kind {
    std::string name;
    Maker make;
    std::vector<std::string> surroundings;
};

std::string fill(std::string_view pattern, std::string_view secret) {
    std::string out(pattern);
    auto const at = out.find("{}");
    out.replace(at, 2, secret);
    return out;
}

std::string pem_block(Source& s) {
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += s.text(kBase64, 64) + "\n";
    auto const type = s.one_of(std::vector<std::string>{"RSA ", "EC ", "OPENSSH ", ""});
    return "-----BEGIN " + type + "PRIVATE KEY-----\n" + body + "-----END " + type +
           "PRIVATE KEY-----";
}

std::vector<Kind> kinds() {
    return {
        {"AWS access key id",
         [](Source& s) {
             return s.one_of(std::vector<std::string>{"AKIA", "ASIA"}) + s.text(kUpperDigits, 16);
         },
         {"export AWS_ACCESS_KEY_ID={}", "+aws_access_key_id = {}",
          "aws configure set aws_access_key_id {}",
          "botocore.exceptions.ClientError: The security token included in the request is invalid "
          "({})",
          "fix the deploy: it says InvalidClientTokenId for {} in us-east-1"}},
        {"AWS secret key",
         [](Source& s) { return s.text(kBase64, 40); },
         {"export AWS_SECRET_ACCESS_KEY={}", "+aws_secret_access_key = {}",
          "+AWS_SECRET_ACCESS_KEY=\"{}\"", "aws configure set aws_secret_access_key {}",
          "  \"SecretAccessKey\": \"{}\","}},
        {"Google API key",
         [](Source& s) { return "AIza" + s.text(kUrlSafe, 35); },
         {"curl 'https://maps.googleapis.com/maps/api/geocode/json?address=x&key={}'",
          "+GOOGLE_MAPS_KEY={}", "const map = new Loader({ apiKey: \"{}\" });",
          "Error: API key not valid: {} (at maps.js:12:7)"}},
        {"Azure key",
         [](Source& s) {
             return s.text(kAlnum, 3) + std::to_string(s.number(0, 9)) + "Q~" + s.text(kAlnum, 34);
         },
         {"az login --service-principal -u app -p {} --tenant t", "+AZURE_CLIENT_SECRET={}",
          "  \"clientSecret\": \"{}\"", "why does the token call fail with secret {} ?"}},
        {"GitHub token",
         [](Source& s) {
             auto const prefix = s.one_of(
                 std::vector<std::string>{"ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_"});
             return prefix == "github_pat_" ? prefix + s.text(kAlnum, 22) + "_" + s.text(kAlnum, 59)
                                            : prefix + s.text(kAlnum, 36);
         },
         {"curl -H \"Authorization: token {}\" https://api.github.com/user",
          "export GITHUB_TOKEN={}", "git clone https://{}@github.com/acme/app.git", "+GH_TOKEN={}",
          "use this token to open the PR: {}",
          "remote: Invalid username or token {} for github.com"}},
        {"GitLab token",
         [](Source& s) { return "glpat-" + s.text(kUrlSafe, 20); },
         {"curl --header \"PRIVATE-TOKEN: {}\" https://gitlab.example.com/api/v4/projects",
          "+GITLAB_TOKEN={}", "git push https://oauth2:{}@gitlab.com/acme/app.git"}},
        {"Slack token",
         [](Source& s) {
             return s.one_of(std::vector<std::string>{"xoxb-", "xoxp-", "xoxa-", "xoxr-"}) +
                    std::to_string(s.number(100000000, 999999999)) + "-" + s.text(kAlnum, 24);
         },
         {"+SLACK_BOT_TOKEN={}", "slack.WebClient(token=\"{}\")", "post as the bot, token {}"}},
        {"Slack webhook",
         [](Source& s) {
             return "https://hooks.slack.com/services/T" + s.text(kUpperDigits, 8) + "/B" +
                    s.text(kUpperDigits, 8) + "/" + s.text(kAlnum, 24);
         },
         {"curl -X POST -d '{\"text\":\"hi\"}' {}", "+SLACK_WEBHOOK_URL={}", "  webhook: {}"}},
        {"Stripe key",
         [](Source& s) {
             return s.one_of(std::vector<std::string>{"sk_live_", "sk_test_", "rk_live_"}) +
                    s.text(kAlnum, 24);
         },
         {"+STRIPE_SECRET_KEY={}", "stripe.api_key = \"{}\"",
          "curl https://api.stripe.com/v1/charges -u {}:"}},
        {"npm token",
         [](Source& s) { return "npm_" + s.text(kAlnum, 36); },
         {"+//registry.npmjs.org/:_authToken={}", "NPM_TOKEN={} npm publish",
          "npm ERR! 403 token {} lacks publish rights"}},
        {"PyPI token",
         [](Source& s) { return "pypi-AgEIcHlwaS5vcmc" + s.text(kUrlSafe, 60); },
         {"twine upload -u __token__ -p {} dist/*", "+password = {}", "uv publish --token {}"}},
        {"OpenAI key",
         [](Source& s) {
             return s.one_of(std::vector<std::string>{"sk-proj-", "sk-svcacct-", "sk-"}) +
                    s.text(kAlnum, 48);
         },
         {"export OPENAI_API_KEY={}", "+OPENAI_API_KEY=\"{}\"", "client = OpenAI(api_key=\"{}\")",
          "openai.AuthenticationError: Incorrect API key provided: {}"}},
        {"Anthropic key",
         [](Source& s) { return "sk-ant-api03-" + s.text(kUrlSafe, 93) + "AA"; },
         {"export ANTHROPIC_API_KEY={}", "+ANTHROPIC_API_KEY={}",
          "claude --api-key {} -p 'fix the test'"}},
        {"Hugging Face token",
         [](Source& s) { return "hf_" + s.text(kAlnum, 34); },
         {"huggingface-cli login --token {}", "+HF_TOKEN={}",
          "HTTPError: 401 for url with token {}"}},
        {"JSON Web Token",
         [](Source& s) {
             return "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJ" + s.text(kUrlSafe, 40) + "." +
                    s.text(kUrlSafe, 43);
         },
         {"curl -b 'session={}' http://127.0.0.1:3000/api/me",
          "GET http://localhost:3000/callback#id_token={} 401", "decode this jwt for me: {}"}},
        {"Authorization header",
         [](Source& s) { return s.text(kBase64, 28); },
         {"curl -H 'Authorization: Basic {}' http://127.0.0.1:8080/admin",
          "  \"Authorization\": \"Bearer {}\",",
          "fetch(url, { headers: { Authorization: 'Basic {}' } })"}},
        {"password in address",
         [](Source& s) { return s.text(kAlnum, 14); },
         {"psql postgres://app:{}@db.internal:5432/app",
          "+DATABASE_URL=mysql://root:{}@127.0.0.1/shop",
          "redis-cli -u redis://default:{}@cache:6379",
          "sqlalchemy.exc.OperationalError: (psycopg2) connection to "
          "postgresql://svc:{}@10.0.0.4/app failed"}},
        {"password",
         [](Source& s) { return s.text(kAlnum, 12) + "!" + std::to_string(s.number(10, 99)); },
         {"mysql --user=root --password={} shop", "+DB_PASSWORD={}",
          "Server=tcp:sql.internal;Database=app;User Id=app;Password={};",
          "  \"password\": \"{}\",", "+  password: \"{}\"",
          "curl -u admin:{} http://127.0.0.1:9200/_cat"}},
        {"secret",
         [](Source& s) { return s.text(kAlnum, 32); },
         {"+CLIENT_SECRET={}", "  \"client_secret\": \"{}\",", "+SECRET_KEY_BASE={}",
          "app.config['SECRET_KEY'] = '{}'", "export JWT_SECRET={}"}},
        {"token",
         [](Source& s) { return s.text(kHex, 40); },
         {"+SENTRY_AUTH_TOKEN={}", "  \"access_token\": \"{}\",", "--token={}",
          "refresh_token: '{}'"}},
        {"private key", pem_block, {"{}", "+{}", "here is the deploy key:\n{}"}},
    };
}

// Ordinary lines of the same shapes: commands, diffs, stack traces, addresses and prompts that
// hold hashes, ids, versions, paths and names that look a little like secrets.
std::vector<std::function<std::string(Source&)>> ordinary_makers() {
    return {
        [](Source& s) { return "git checkout " + s.text(kHex, 40); },
        [](Source& s) {
            return "commit " + s.text(kHex, 40) + "\nAuthor: Dana <dana@example.com>";
        },
        [](Source& s) { return "+  \"integrity\": \"sha512-" + s.text(kBase64, 86) + "==\","; },
        [](Source& s) {
            return "GET http://localhost:3000/api/orders/" + s.text(kHex, 8) + "-" +
                   s.text(kHex, 4) + "-4" + s.text(kHex, 3) + "-a" + s.text(kHex, 3) + "-" +
                   s.text(kHex, 12) + " 404";
        },
        [](Source& s) {
            return "<img src=\"data:image/png;base64,iVBORw0KGgo" + s.text(kBase64, 120) + "\">";
        },
        [](Source& s) {
            return "    at Object.<anonymous> "
                   "(/home/dana/src/app/node_modules/.pnpm/react-dom@18.2.0/dist/" +
                   s.text(kAlnum, 12) + ".js:" + std::to_string(s.number(1, 9999)) + ":17)";
        },
        [](Source& s) { return "+  color: #" + s.text(kHex, 6) + ";"; },
        [](Source& s) {
            return "npm install react@18." + std::to_string(s.number(0, 3)) + "." +
                   std::to_string(s.number(0, 9));
        },
        [](Source& s) {
            return "cargo test tests::token_refresh_" + s.text("abcdefghij", 6) + " -- --nocapture";
        },
        [](Source& s) {
            return "pytest tests/test_auth.py::test_password_reset_" + s.text("abcdefgh", 5);
        },
        [](Source& s) { return "+MAX_TOKENS=" + std::to_string(s.number(100, 8000)); },
        [](Source& s) {
            return "response = client.chat(model=\"llama\", max_tokens=" +
                   std::to_string(s.number(10, 900)) + ")";
        },
        [](Source& s) {
            return "+  token_count = len(tokens) + " + std::to_string(s.number(1, 9));
        },
        [](Source& s) {
            return "+const password = form.get(\"password\"); // " + s.text("abcdefgh", 4);
        },
        [](Source& s) { return "+  const token = await getToken(" + s.text("abcdefgh", 5) + ");"; },
        [](Source& s) { return "+API_KEY=${API_KEY_" + s.text("ABCDEF", 3) + "}"; },
        [](Source& s) { return "+OPENAI_API_KEY=<your-key-" + s.text("abc", 2) + ">"; },
        [](Source& s) {
            return "+DB_PASSWORD=changeme" + std::string(s.number(0, 1) ? "" : "   # set in prod");
        },
        [](Source& s) { return "+  secret: ${{ secrets.DEPLOY_" + s.text("ABCDEF", 4) + " }}"; },
        [](Source& s) { return "+SECRET_FILE=/run/secrets/" + s.text("abcdef", 6); },
        [](Source& s) { return "+  sort_key: \"" + s.text(kAlnum, 12) + "\""; },
        [](Source& s) { return "+PRIMARY_KEY=" + s.text("abcdefgh", 8) + "_id"; },
        [](Source& s) { return "ls -la /var/lib/docker/overlay2/" + s.text(kHex, 64) + "/diff"; },
        [](Source& s) { return "docker run --rm sha256:" + s.text(kHex, 64); },
        [](Source& s) {
            return "the password reset email says: see the wiki " + s.text("abcdefgh", 5);
        },
        [](Source& s) { return "psql postgres://localhost:5432/app_" + s.text("abcdef", 4); },
        [](Source& s) {
            return "open http://127.0.0.1:8080/docs/" + s.text(kAlnum, 20) + "?page=2";
        },
        [](Source& s) {
            return "+import { useAuthToken } from \"./hooks/" + s.text("abcdefgh", 6) + "\";";
        },
        [](Source& s) {
            return "TypeError: Cannot read properties of undefined (reading 'token') at " +
                   s.text(kAlnum, 8) + ".tsx:12";
        },
        [](Source& s) {
            return "refactor the key handling in src/" + s.text("abcdefgh", 6) +
                   "/keys.rs, keep the tests";
        },
        [](Source& s) {
            return "+  \"version\": \"" + std::to_string(s.number(0, 9)) + "." +
                   std::to_string(s.number(0, 30)) + ".0-beta." + std::to_string(s.number(1, 9)) +
                   "\",";
        },
        [](Source& s) { return "make -j8 CFLAGS=-O2 build/" + s.text(kAlnum, 10) + ".o"; },
        [](Source& s) { return "+  tokenizer: \"" + s.text("abcdefgh", 6) + "-bpe\""; },
        [](Source& s) { return "kubectl get secret " + s.text("abcdefgh", 7) + "-tls -o yaml"; },
        [](Source& s) {
            return "ssh-keygen -t ed25519 -C dana@" + s.text("abcdefgh", 5) + ".local";
        },
        [](Source& s) {
            return "Bearer tokens expire after " + std::to_string(s.number(5, 60)) +
                   " minutes, see docs";
        },
    };
}

} // namespace

Corpus make_corpus(std::size_t per_kind, std::size_t ordinary, std::uint32_t seed) {
    Source s(seed);
    Corpus corpus;
    for (auto const& kind : kinds())
        for (std::size_t i = 0; i < per_kind; ++i) {
            std::string const secret = kind.make(s);
            corpus.secrets.push_back(
                {kind.name, secret, fill(s.one_of(kind.surroundings), secret)});
        }
    auto const makers = ordinary_makers();
    for (std::size_t i = 0; i < ordinary; ++i)
        corpus.ordinary.push_back(makers[i % makers.size()](s));
    return corpus;
}

std::vector<SecretLine> one_of_each_kind(std::uint32_t seed) {
    Source s(seed);
    std::vector<SecretLine> out;
    for (auto const& kind : kinds()) {
        std::string const secret = kind.make(s);
        out.push_back({kind.name, secret, fill(kind.surroundings.front(), secret)});
    }
    return out;
}

} // namespace quietpad::testing
