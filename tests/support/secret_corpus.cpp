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

/// A secret from a shape: literal text with "{<alphabet><count>}" for random runs, where the
/// alphabet is a (letters and digits), h (hex), H (upper-case hex), u (URL-safe base64), b
/// (base64), d (digits), U (upper case and digits), l (lower case and digits) or B (bech32).
Maker shaped(std::string shape) {
    return [shape](Source& s) {
        std::string out;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            if (shape[i] != '{') {
                out += shape[i];
                continue;
            }
            auto const close = shape.find('}', i);
            char const alphabet = shape[i + 1];
            auto const n = std::stoul(shape.substr(i + 2, close - i - 2));
            std::string_view chars = kAlnum;
            switch (alphabet) {
            case 'h':
                chars = kHex;
                break;
            case 'H':
                chars = "0123456789ABCDEF";
                break;
            case 'u':
                chars = kUrlSafe;
                break;
            case 'b':
                chars = kBase64;
                break;
            case 'd':
                chars = "0123456789";
                break;
            case 'U':
                chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
                break;
            case 'l':
                chars = "abcdefghijklmnopqrstuvwxyz0123456789";
                break;
            case 'B':
                chars = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
                break;
            default:
                break;
            }
            std::string run = s.text(chars, n);
            if (alphabet == 'B')
                for (auto& c : run)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out += run;
            i = close;
        }
        return out;
    };
}

/// A vendor's token: its shape, and the variable it is usually kept in. Each is pasted with the
/// variable and in places where no name says what it is (a YAML or JSON value, a command's
/// argument, an error message), so the vendor's own row must find it.
struct Vendor {
    std::string kind;
    std::string shape;
    std::string variable;
};

std::vector<Vendor> vendors() {
    return {
        {"AWS session token", "IQoJb3JpZ2luX2Vj{b160}", "AWS_SESSION_TOKEN"},
        {"AWS Bedrock key", "ABSKQmVkcm9ja0FQSUtleS{b80}", "AWS_BEARER_TOKEN_BEDROCK"},
        {"SendGrid key", "SG.{u22}.{u43}", "SENDGRID_API_KEY"},
        {"Twilio key", "SK{h32}", "TWILIO_API_KEY"},
        {"Mailgun key", "key-{h32}", "MAILGUN_API_KEY"},
        {"DigitalOcean token", "dop_v1_{h64}", "DIGITALOCEAN_TOKEN"},
        {"Shopify token", "shpat_{h32}", "SHOPIFY_ACCESS_TOKEN"},
        {"Telegram bot token", "{d10}:AA{u33}", "TELEGRAM_BOT_TOKEN"},
        {"Vault token", "hvs.{u90}", "VAULT_TOKEN"},
        {"Databricks token", "dapi{h32}", "DATABRICKS_TOKEN"},
        {"Linear key", "lin_api_{a40}", "LINEAR_API_KEY"},
        {"Notion token", "ntn_{d11}{a35}", "NOTION_TOKEN"},
        {"age secret key", "AGE-SECRET-KEY-1{B58}", "SOPS_AGE_KEY"},
        {"Doppler token", "dp.pt.{a43}", "DOPPLER_TOKEN"},
        {"Postman key", "PMAK-{h24}-{h34}", "POSTMAN_API_KEY"},
        {"Grafana token", "glsa_{a32}_{h8}", "GRAFANA_SERVICE_ACCOUNT_TOKEN"},
        {"PlanetScale token", "pscale_tkn_{a43}", "PLANETSCALE_SERVICE_TOKEN"},
        {"Pulumi token", "pul-{h40}", "PULUMI_ACCESS_TOKEN"},
        {"Sourcegraph token", "sgp_{h16}_{h40}", "SRC_ACCESS_TOKEN"},
        {"Dynatrace token", "dt0c01.{U24}.{U64}", "DT_API_TOKEN"},
        {"New Relic key", "NRAK-{U27}", "NEW_RELIC_API_KEY"},
        {"Heroku key", "HRKU-AA{u58}", "HEROKU_API_KEY"},
        {"Square token", "EAAA{u60}", "SQUARE_ACCESS_TOKEN"},
        {"Facebook token", "EAA{a120}", "FACEBOOK_ACCESS_TOKEN"},
        {"RubyGems key", "rubygems_{h48}", "GEM_HOST_API_KEY"},
        {"Sentry token", "sntryu_{h64}", "SENTRY_AUTH_TOKEN"},
        {"Fly.io token", "fm2_{b120}", "FLY_API_TOKEN"},
        {"Perplexity key", "pplx-{a48}", "PERPLEXITY_API_KEY"},
        {"1Password token", "ops_eyJ{b300}", "OP_SERVICE_ACCOUNT_TOKEN"},
        {"Terraform Cloud token", "{a14}.atlasv1.{a67}", "TFE_TOKEN"},
        {"Atlassian token", "ATATT3{u180}", "JIRA_API_TOKEN"},
        {"Bitbucket password", "ATBB{a32}", "BITBUCKET_APP_PASSWORD"},
        {"Cloudflare key", "v1.0-{h24}-{h146}", "CLOUDFLARE_ORIGIN_CA_KEY"},
        {"Discord webhook", "https://discord.com/api/webhooks/{d18}/{u68}", "DISCORD_WEBHOOK_URL"},
        {"Discord token", "MT{a24}.G{u5}.{u38}", "DISCORD_BOT_TOKEN"},
        {"Dropbox token", "sl.{u140}", "DROPBOX_ACCESS_TOKEN"},
        {"Twitter token", "AAAAAAAAAAAAAAAAAAAAA{a50}", "TWITTER_BEARER_TOKEN"},
        {"Figma token", "figd_{u40}", "FIGMA_TOKEN"},
        {"Okta token", "SSWS 00{u40}", "OKTA_AUTHORIZATION"},
        {"Mapbox token", "sk.eyJ1{a60}.{u22}", "MAPBOX_SECRET_TOKEN"},
        {"Alibaba key id", "LTAI{a20}", "ALIBABA_CLOUD_ACCESS_KEY_ID"},
        {"Adafruit key", "aio_{a28}", "ADAFRUIT_IO_KEY"},
        {"Asana token", "1/{d16}:{a32}", "ASANA_ACCESS_TOKEN"},
        {"Contentful token", "CFPAT-{u43}", "CONTENTFUL_MANAGEMENT_TOKEN"},
        {"Frame.io token", "fio-u-{u64}", "FRAMEIO_TOKEN"},
        {"Flutterwave key", "FLWSECK_TEST-{h32}-X", "FLW_SECRET_KEY"},
        {"GoCardless token", "live_{a40}", "GOCARDLESS_ACCESS_TOKEN"},
        {"Intercom token", "dG9rOj{b58}=", "INTERCOM_ACCESS_TOKEN"},
        {"Mailchimp key", "{h32}-us{d2}", "MAILCHIMP_API_KEY"},
        {"Netlify token", "nfp_{a36}", "NETLIFY_AUTH_TOKEN"},
        {"Readme key", "rdme_{l70}", "README_API_KEY"},
        {"Brevo key", "xkeysib-{h64}-{a16}", "BREVO_API_KEY"},
        {"Shippo token", "shippo_live_{h40}", "SHIPPO_API_TOKEN"},
        {"Typeform token", "tfp_{a59}", "TYPEFORM_TOKEN"},
        {"Yandex key", "AQVN{u36}", "YC_API_KEY"},
        {"Supabase key", "sbp_{h40}", "SUPABASE_ACCESS_TOKEN"},
        {"Replicate token", "r8_{a37}", "REPLICATE_API_TOKEN"},
        {"Groq key", "gsk_{a52}", "GROQ_API_KEY"},
        {"xAI key", "xai-{a80}", "XAI_API_KEY"},
        {"OpenRouter key", "sk-or-v1-{h64}", "OPENROUTER_API_KEY"},
        {"DeepSeek key", "sk-{h32}", "DEEPSEEK_API_KEY"},
        {"Google OAuth secret", "GOCSPX-{u28}", "GOOGLE_CLIENT_SECRET"},
        {"Google OAuth token", "ya29.{u120}", "GOOGLE_OAUTH_ACCESS_TOKEN"},
        {"Airtable token", "pat{a14}.{h64}", "AIRTABLE_API_KEY"},
        {"Clojars token", "CLOJARS_{l60}", "CLOJARS_DEPLOY_TOKEN"},
        {"Duffel token", "duffel_test_{u43}", "DUFFEL_ACCESS_TOKEN"},
        {"EasyPost key", "EZAK{l54}", "EASYPOST_API_KEY"},
        {"Harness token", "pat.{u22}.{l24}.{l20}", "HARNESS_PLATFORM_API_KEY"},
        {"Infracost key", "ico-{a32}", "INFRACOST_API_KEY"},
        {"NuGet key", "oy2{l43}", "NUGET_API_KEY"},
        {"Octopus Deploy key", "API-{U26}", "OCTOPUS_API_KEY"},
        {"Prefect key", "pnu_{a36}", "PREFECT_API_KEY"},
        {"Scalingo token", "tk-us-{u48}", "SCALINGO_API_TOKEN"},
        {"Tailscale key", "tskey-auth-k{a10}-{a30}", "TS_AUTHKEY"},
        {"Docker Hub token", "dckr_pat_{u27}", "DOCKERHUB_TOKEN"},
        {"Buildkite token", "bkua_{h40}", "BUILDKITE_API_TOKEN"},
        {"CircleCI token", "CCIPAT_{a22}_{h40}", "CIRCLECI_TOKEN"},
        {"Render key", "rnd_{a32}", "RENDER_API_KEY"},
        {"Neon key", "napi_{l64}", "NEON_API_KEY"},
        {"LangSmith key", "lsv2_pt_{h32}_{h10}", "LANGSMITH_API_KEY"},
        {"Pinecone key", "pcsk_{a6}_{a60}", "PINECONE_API_KEY"},
        {"Tavily key", "tvly-dev-{a32}", "TAVILY_API_KEY"},
        {"Fireworks key", "fw_{a24}", "FIREWORKS_API_KEY"},
        {"Firecrawl key", "fc-{h32}", "FIRECRAWL_API_KEY"},
        {"JFrog key", "AKCp{a69}", "JFROG_API_KEY"},
        {"MaxMind key", "{a6}_{a29}_mmk", "MAXMIND_LICENSE_KEY"},
        {"Teams webhook",
         "https://acme.webhook.office.com/webhookb2/{h8}-{h4}-{h4}-{h4}-{h12}@{h8}-{h4}-{h4}-{h4}-"
         "{h12}/IncomingWebhook/{h32}/{h8}-{h4}-{h4}-{h4}-{h12}",
         "TEAMS_WEBHOOK_URL"},
        {"Zapier webhook", "https://hooks.zapier.com/hooks/catch/{d8}/{l7}", "ZAPIER_HOOK_URL"},
        {"OpenShift token", "sha256~{u43}", "OPENSHIFT_TOKEN"},
        {"Plaid token", "access-sandbox-{h8}-{h4}-{h4}-{h4}-{h12}", "PLAID_ACCESS_TOKEN"},
        {"HubSpot token", "pat-na1-{h8}-{h4}-{h4}-{h4}-{h12}", "HUBSPOT_ACCESS_TOKEN"},
        {"Firebase key", "AAAA{u7}:APA91b{u134}", "FCM_SERVER_KEY"},
        {"PayPal token", "access_token$production${l16}${h32}", "BRAINTREE_ACCESS_TOKEN"},
        {"Resend key", "re_{a8}_{a24}", "RESEND_API_KEY"},
        {"Defined Networking key", "dnkey-{l26}-{l52}", "DN_API_KEY"},
        {"SettleMint token", "sm_pat_{a16}", "SETTLEMINT_ACCESS_TOKEN"},
    };
}

// Where a vendor's token is pasted without a name that says what it is.
const std::vector<std::string> kUnnamed = {
    "+  value: {}",
    "  \"value\": \"{}\",",
    "why does the deploy fail with {} ? it worked yesterday",
    "docker run --rm -e CONFIG={} ghcr.io/acme/worker:1.4",
    "Error: request rejected for credential {} (401)",
    "echo '{}' | pbcopy",
};

std::vector<Kind> base_kinds();

std::vector<Kind> kinds() {
    std::vector<Kind> all = base_kinds();
    for (auto const& v : vendors()) {
        std::vector<std::string> surroundings = {"export " + v.variable + "={}",
                                                 "+" + v.variable + "=\"{}\""};
        surroundings.insert(surroundings.end(), kUnnamed.begin(), kUnnamed.end());
        all.push_back({v.kind, shaped(v.shape), surroundings});
    }
    return all;
}

/// A key as a service account's JSON file holds it: one string, its line breaks written "\\n".
std::string pem_in_json(Source& s) {
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += s.text(kBase64, 64) + "\\n";
    return "-----BEGIN PRIVATE KEY-----\\n" + body + "-----END PRIVATE KEY-----\\n";
}

std::vector<Kind> base_kinds() {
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
         {"mysql --user=root --password={} shop",
          "+DB_PASSWORD={}",
          "Server=tcp:sql.internal;Database=app;User Id=app;Password={};",
          "  \"password\": \"{}\",",
          "+  password: \"{}\"",
          "curl -u admin:{} http://127.0.0.1:9200/_cat",
          "mysql -h db.internal -u root -p{} shop",
          "mysqldump -uroot -p'{}' --single-transaction shop > shop.sql",
          "sshpass -p '{}' ssh deploy@10.0.0.5",
          "redis-cli -h cache.internal -a {} --no-auth-warning",
          "mongosh \"mongodb://db.internal/app\" -u admin -p {}",
          "docker login registry.example.com -u ci -p {}",
          "PGPASSWORD={} psql -h db -U app",
          "machine api.example.com login dana password {}",
          "  password {}",
          "db.internal:5432:app:dana:{}",
          "openssl pkcs12 -export -passout pass:{} -out cert.p12",
          "sqlcmd -S db.internal -U sa -P '{}' -Q 'select 1'",
          "ldapsearch -x -D cn=admin,dc=acme -w {} -b dc=acme",
          "kubectl create secret generic db --from-literal=password={}",
          "smbclient //files/share -U dana%{}",
          "htpasswd -bc .htpasswd dana {}",
          "ssh dana:{}@bastion.example.com",
          "lftp -u dana,{} sftp://files.example.com",
          "sqlplus scott/{}@orcl",
          "7z x backup.7z -p{}",
          "zip -P {} notes.zip notes.txt",
          "xfreerdp /v:win.internal /u:dana /p:{}",
          "keytool -importkeystore -srckeystore a.p12 -srcstorepass {}",
          "openssl enc -d -aes-256-cbc -k {} -in notes.enc",
          "r = requests.get(url, auth=(\"deploy\", \"{}\"))",
          "req.SetBasicAuth(\"ops\", \"{}\")",
          "      <password>{}</password>",
          "define('DB_PASSWORD', '{}');",
          "<add key=\"SmtpPassword\" value=\"{}\" />",
          "curl -d \"user=ops&password={}\" http://127.0.0.1:8080/login"}},
        {"secret",
         [](Source& s) { return s.text(kAlnum, 32); },
         {"+CLIENT_SECRET={}", "  \"client_secret\": \"{}\",", "+SECRET_KEY_BASE={}",
          "app.config['SECRET_KEY'] = '{}'", "export JWT_SECRET={}",
          "gh secret set DEPLOY_KEY --body {}", "set -gx APP_SECRET {}"}},
        {"token",
         [](Source& s) { return s.text(kHex, 40); },
         {"+SENTRY_AUTH_TOKEN={}", "  \"access_token\": \"{}\",", "--token={}",
          "refresh_token: '{}'", "npm config set //npm.example.com/:_authToken {}",
          "ENV DEPLOY_TOKEN {}"}},
        {"private key", pem_block, {"{}", "+{}", "here is the deploy key:\n{}"}},
        {"private key",
         [](Source& s) {
             return "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nPublic-Lines: 2\n" +
                    s.text(kBase64, 64) + "\n" + s.text(kBase64, 20) + "\nPrivate-Lines: 1\n" +
                    s.text(kBase64, 44);
         },
         {"{}", "here is my ppk:\n{}"}},
        {"private key",
         [](Source& s) {
             return "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQ" + s.text(kBase64, 200);
         },
         {"+  key: {}", "the key body is {} (without the header)"}},
        {"Azure key",
         [](Source& s) { return s.text(kBase64, 86) + "=="; },
         {"DefaultEndpointsProtocol=https;AccountName=acme;AccountKey={};EndpointSuffix=core."
          "windows.net",
          "Endpoint=sb://acme.servicebus.windows.net/"
          ";SharedAccessKeyName=send;SharedAccessKey={}"}},
        {"private key",
         pem_in_json,
         {"  \"private_key\": \"{}\",",
          "{\"type\": \"service_account\", \"private_key\": \"{}\", \"client_email\": "
          "\"ci@acme.iam.gserviceaccount.com\"}"}},
        {"auth header",
         [](Source& s) { return s.text(kUrlSafe, 32); },
         {"curl -H \"X-Api-Key: {}\" https://api.example.com/v1/items", "  X-Auth-Token: {}",
          "fetch(url, { headers: { \"X-API-KEY\": \"{}\" } })",
          "http GET :8080/v1/secrets X-Vault-Token:{}",
          "requests.get(url, headers={\"Ocp-Apim-Subscription-Key\": \"{}\"})"}},
        {"secret in address",
         [](Source& s) { return s.text(kAlnum, 28); },
         {"curl 'https://api.example.com/v1/search?q=shoes&api_key={}'",
          "GET /callback?access_token={}&state=af0ifjsldkj 302",
          "wss://stream.example.com/socket?token={} closed with 1006",
          "https://files.example.com/report.pdf?X-Amz-Expires=600&X-Amz-Signature={}"}},
        {"session cookie",
         [](Source& s) { return s.text(kUrlSafe, 40); },
         {"curl -b 'sessionid={}' http://127.0.0.1:8000/admin/",
          "Cookie: _app_session={}; theme=dark", "document.cookie = \"sid={}; path=/\""}},
        {"generic secret",
         [](Source& s) { return s.text(kAlnum, 32); },
         {"+DEPLOY_CREDS={}", "  mailgun_api: {}", "config.vendorApi = \"{}\";"}},
        {"ngrok token",
         [](Source& s) { return "2" + s.text(kAlnum, 26) + "_" + s.text(kAlnum, 21); },
         {"ngrok config add-authtoken {}", "ngrok authtoken {}"}},
    };
}

// Ordinary lines developers paste: commands whose -p is a port or a pipe, password flags with no
// value or reading standard input, references, digests, versions, paths, names about secrets.
const std::vector<std::string> kOrdinaryLines = {
    "docker run -p 8080:80 -p 5432:5432 nginx:1.25",
    "unzip -p release.zip manifest.json | jq .version",
    "mysql -u root -p shop < dump.sql",
    "echo \"$CR_PAT\" | docker login ghcr.io -u dana --password-stdin",
    "docker login --password-stdin ghcr.io < token.txt",
    "psql -h localhost -U postgres -d app_orders",
    "redis-cli -h 127.0.0.1 -p 6379 info keyspace",
    "ssh -p 2222 dana@build-7.internal",
    "git log --format='%H %an' -n 20",
    "  key: ${{ runner.os }}-node-${{ hashFiles('**/package-lock.json') }}",
    "curl -H \"Authorization: Bearer $GITHUB_TOKEN\" https://api.github.com/repos/acme/app",
    "curl -H \"X-Api-Key: ${API_KEY}\" http://127.0.0.1:8080/health",
    "+    token = os.environ[\"GITHUB_TOKEN\"]",
    "+  def refresh_access_token(self, session):",
    "+  const apiKey = process.env.STRIPE_KEY;",
    "+  password: ${DB_PASSWORD:-postgres}",
    "+  \"resolved\": \"https://registry.npmjs.org/react/-/react-18.2.0.tgz\",",
    "+  \"integrity\": \"sha1-Kq4kP6xQzN9vD2mW8rT5yB3uH1c=\",",
    "GET /static/js/main.3f9a2c1b.chunk.js 200",
    "Fixed in 3f9a2c1: the token refresh raced the logout",
    "notes: rotate the API keys on Monday, ask Sam about the vault policy",
    "kubectl -n prod get pods -l app=api-gateway",
    "mongosh --host 127.0.0.1 --port 27017 --quiet",
    "sshpass -f ~/.sshpass ssh deploy@10.0.0.12",
    "mysql --defaults-extra-file=~/.my.cnf -e 'select 1'",
    "pip install requests==2.31.0 urllib3==2.0.7",
    "uuid: 3b241101-e2bb-4255-8caf-4136c566a962",
    "+  secretName: app-tls-prod",
    "+  tokenUrl: https://auth.example.com/oauth/token",
    "+        valueFrom: {secretKeyRef: {name: api, key: token}}",
    "+    passwordField.setHint(R.string.password_hint);",
    "+  max_retries: 3  # auth errors are not retried",
    "+AUTH_PROVIDER=github",
    "+NEXTAUTH_URL=http://localhost:3000",
    "+SESSION_COOKIE_NAME=_app_session",
    "+JWT_EXPIRES_IN=3600",
    "ERROR: password authentication failed for user \"app\"",
    "fatal: Authentication failed for 'https://github.com/acme/app.git/'",
    "WWW-Authenticate: Bearer realm=\"api\"",
    "Set-Cookie: theme=dark; Path=/; HttpOnly",
    "git commit -m 'Rotate the staging keys and drop the old token cache'",
    "+  \"scripts\": { \"test:auth\": \"vitest run src/auth\" },",
    "export PATH=$HOME/.cargo/bin:$PATH",
    "rsync -avz -e 'ssh -p 2222' build/ deploy@web-3:/srv/app/",
    "scp -P 2222 dist/app.tar.gz deploy@10.0.0.4:/tmp/",
    "+   api_version: 2024-06-01",
    "+   access_log /var/log/nginx/access.log;",
    "ssh-keygen -lf ~/.ssh/id_ed25519.pub",
    "gpg --list-secret-keys --keyid-format=long",
    "npm publish --access public --tag beta",
    "brew install postgresql@16 redis@7.2",
    "node --max-old-space-size=4096 scripts/build.js",
    "+  @Column({ name: 'password_hash', length: 60 })",
    "python -m pytest -k 'token and not slow' -q",
    "git clone git@github.com:acme/payments-api.git",
    "+  image: "
    "postgres:16.2-alpine@sha256:c5b1261d6d3e43071626931fc004f70149baeba2c8ec672bd4f27761f8e1ad6b",
    "+  \"packageManager\": "
    "\"pnpm@9.1.0+sha512."
    "3f78f70149baeba2c8ec672bd4f27761f8e1ad6bc5b1261d6d3e43071626931fc004f70149baeba2c8ec672bd4f277"
    "61f8e1ad6bc5b1261d6d3e43071626931fc0\"",
    "mysql -u root -p",
    "mysql --password",
    "docker login -u dana -p",
    "+  apiKey: string;",
    "+  \"api_key\": \"<YOUR_API_KEY>\",",
    "+  private_key_path: keys/dev.pem",
    "+  --private-key config/keys/deploy.pem",
    "+  \"auth\": {\"type\": \"oauth2\", \"flow\": \"authorizationCode\"}",
    "+ signing_key_version = \"v2\"",
    "Cookie: theme=dark; lang=en-GB",
    "+  \"access\": \"public\",",
    "+DATABASE_URL=postgres://app@localhost:5432/app",
    "const cacheKey = `user:${id}:session`;",
    "+  sessionTimeout: 1800000",
    "+  \"keywords\": [\"auth\", \"token\", \"jwt\"],",
    "pnpm add @auth/core@0.34.1 next-auth@5.0.0-beta.19",
    "+  \"author\": \"Dana Reyes <dana@example.com>\",",
    "+   keyboard_layout = \"us-intl\"",
    "echo \"deploy done at 12:30:45 on build-host:8080:ok:green:done\"",
    "https://example.com/search?q=token+refresh&page=2&sort=desc",
    "https://app.example.com/login?next=%2Fsettings%2Fkeys&session_state=expired",
    "+  \"sourcemap\": \"main.js.map\", \"token_type\": \"bearer\"",
    "+  auth_method: client_secret_post",
    "+  password_policy: min12-upper-digit",
};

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
        [](Source& s) { return s.one_of(kOrdinaryLines); },
        [](Source& s) { return s.one_of(kOrdinaryLines); },
        [](Source& s) { return s.one_of(kOrdinaryLines); },
        [](Source& s) {
            return "docker run -p " + std::to_string(s.number(1024, 9999)) + ":80 -u " +
                   std::to_string(s.number(1000, 1999)) + ":" +
                   std::to_string(s.number(1000, 1999)) +
                   " ghcr.io/acme/web:" + std::to_string(s.number(1, 9)) + "." +
                   std::to_string(s.number(0, 20));
        },
        [](Source& s) { return "+  image: node:20-alpine@sha256:" + s.text(kHex, 64); },
        [](Source& s) {
            return "+  \"resolved\": \"https://registry.npmjs.org/" + s.text("abcdefghij", 6) +
                   "/-/" + s.text("abcdefghij", 6) + "-" + std::to_string(s.number(1, 9)) + "." +
                   std::to_string(s.number(0, 20)) + ".0.tgz\",";
        },
        [](Source& s) { return "git rebase -i " + s.text(kHex, 12) + "~3"; },
        [](Source& s) {
            return "ssh -p " + std::to_string(s.number(2000, 2999)) + " deploy@10.0." +
                   std::to_string(s.number(0, 9)) + "." + std::to_string(s.number(1, 254));
        },
        [](Source& s) {
            return "GET /api/v1/keys/" + s.text(kHex, 8) + "-" + s.text(kHex, 4) + "-4" +
                   s.text(kHex, 3) + "-8" + s.text(kHex, 3) + "-" + s.text(kHex, 12) +
                   "?include=scopes 200";
        },
        [](Source& s) { return "+  cache_key: \"deps-" + s.text(kHex, 40) + "\""; },
        [](Source& s) {
            return "+  token_type: \"bearer\", expires_in: " + std::to_string(s.number(60, 86400));
        },
        [](Source& s) {
            return "mysql -h db-" + std::to_string(s.number(1, 9)) + " -P 3306 -u app -p app_" +
                   s.text("abcdefgh", 5);
        },
        [](Source& s) {
            return "echo \"$REGISTRY_TOKEN\" | docker login registry-" +
                   std::to_string(s.number(1, 9)) + ".example.com -u ci --password-stdin";
        },
        [](Source& s) {
            return "wrote /home/dana/src/app/build/" + s.text("abcdefgh", 6) + "/" +
                   s.text(kHex, 16) + ".o in " + std::to_string(s.number(1, 900)) + " ms";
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

std::vector<SecretLine> each_surrounding(std::uint32_t seed) {
    Source s(seed);
    std::vector<SecretLine> out;
    for (auto const& kind : kinds())
        for (auto const& surrounding : kind.surroundings) {
            std::string const secret = kind.make(s);
            out.push_back({kind.name, secret, fill(surrounding, secret)});
        }
    return out;
}

} // namespace quietpad::testing
