#include "paste_corpus.h"

#include <functional>
#include <random>
#include <string_view>

namespace quietpad::bench {

namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kAlnum =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kLowerHex = "0123456789abcdef";
constexpr std::string_view kUpperAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kLowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kB64 =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
constexpr std::string_view kB64Url =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";

class Rand {
public:
    explicit Rand(std::uint32_t seed) : m_engine(seed) {}
    std::string text(std::string_view alphabet, std::size_t n) {
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += alphabet[pick(m_engine)];
        return out;
    }
    std::size_t num(std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(m_engine);
    }
    std::string pick(const std::vector<std::string>& items) {
        return items[num(0, items.size() - 1)];
    }

private:
    std::mt19937 m_engine;
};

using Make = std::function<std::string(Rand&)>;

struct Template {
    std::string form;
    std::string vendor;
    Make make;
    std::vector<std::string> lines; ///< "$S" stands for the secret
};

std::string put(std::string line, const std::string& secret) {
    for (std::size_t at; (at = line.find("$S")) != std::string::npos;)
        line.replace(at, 2, secret);
    return line;
}

/// A password as people choose them, or as a manager makes them.
std::string password(Rand& r) {
    switch (r.num(0, 3)) {
    case 0:
        return r.pick({"Winter", "Summer", "Dragon", "Monkey", "Shadow", "Sunshine"}) +
               std::to_string(r.num(1990, 2026)) + r.pick({"!", "#", "?", "."});
    case 1:
        return r.text(kAlnum, r.num(10, 20));
    case 2:
        return r.text(kLetters, 4) + r.text(kDigits, 3) + "-" + r.text(kAlnum, 6);
    default:
        return r.text(kAlnum, 8) + r.pick({"%", "^", "*", "+", "="}) + r.text(kAlnum, 4);
    }
}

/// A vendor's token: its shape, in the places it is pasted.
Template vendor(std::string name, Make make) {
    return {"vendor token",
            std::move(name),
            std::move(make),
            {"$S", "  token: $S",
             "curl -sS -H \"Authorization: Bearer $S\" https://api.example.net/v2/me",
             "terraform apply -var \"api_token=$S\"", "Here's the key I'm using: $S - why 403?",
             "    \"credentials\": { \"value\": \"$S\" },", "[default]\nvendor_token = $S",
             "RuntimeError: auth failed with $S at worker.py:88"}};
}

std::vector<Template> templates() {
    std::vector<Template> t;
    // Vendors, by the shapes their documentation shows.
    t.push_back(vendor("SendGrid", [](Rand& r) {
        return "SG." + r.text(kB64Url, 22) + "." + r.text(kB64Url, 43);
    }));
    t.push_back(vendor("Twilio", [](Rand& r) { return "SK" + r.text(kLowerHex, 32); }));
    t.push_back(vendor("Mailgun", [](Rand& r) { return "key-" + r.text(kLowerHex, 32); }));
    t.push_back(vendor("DigitalOcean", [](Rand& r) {
        return r.pick({"dop_v1_", "doo_v1_", "dor_v1_"}) + r.text(kLowerHex, 64);
    }));
    t.push_back(vendor("Shopify", [](Rand& r) {
        return r.pick({"shpat_", "shpca_", "shppa_", "shpss_"}) + r.text(kLowerHex, 32);
    }));
    t.push_back(vendor("Telegram", [](Rand& r) {
        return std::to_string(r.num(100000000, 9999999999)) + ":AA" + r.text(kB64Url, 33);
    }));
    t.push_back(vendor("Vault", [](Rand& r) { return "hvs." + r.text(kB64Url, r.num(90, 110)); }));
    t.push_back(vendor("Databricks", [](Rand& r) { return "dapi" + r.text(kLowerHex, 32); }));
    t.push_back(vendor("Linear", [](Rand& r) { return "lin_api_" + r.text(kAlnum, 40); }));
    t.push_back(vendor("Notion", [](Rand& r) {
        return r.num(0, 1) ? "ntn_" + r.text(kDigits, 11) + r.text(kAlnum, 35)
                           : "secret_" + r.text(kAlnum, 43);
    }));
    t.push_back(vendor("age", [](Rand& r) {
        std::string key = "AGE-SECRET-KEY-1";
        for (char c : r.text("qpzry9x8gf2tvdw0s3jn54khce6mua7l", 58))
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return key;
    }));
    t.push_back(vendor("Doppler", [](Rand& r) {
        return "dp." + r.pick({"pt", "st", "sa", "ct"}) + "." + r.text(kAlnum, 43);
    }));
    t.push_back(vendor("Postman", [](Rand& r) {
        return "PMAK-" + r.text(kLowerHex, 24) + "-" + r.text(kLowerHex, 34);
    }));
    t.push_back(vendor("Grafana", [](Rand& r) {
        return r.num(0, 1) ? "glsa_" + r.text(kAlnum, 32) + "_" + r.text(kLowerHex, 8)
                           : "glc_" + r.text(kB64, 64) + "==";
    }));
    t.push_back(vendor("PlanetScale", [](Rand& r) {
        return r.pick({"pscale_tkn_", "pscale_pw_"}) + r.text(kAlnum, 43);
    }));
    t.push_back(vendor("Pulumi", [](Rand& r) { return "pul-" + r.text(kLowerHex, 40); }));
    t.push_back(vendor("Sourcegraph", [](Rand& r) { return "sgp_" + r.text(kLowerHex, 40); }));
    t.push_back(vendor("Dynatrace", [](Rand& r) {
        return "dt0c01." + r.text(kUpperAlnum, 24) + "." + r.text(kUpperAlnum, 64);
    }));
    t.push_back(vendor("New Relic", [](Rand& r) {
        return r.num(0, 1) ? "NRAK-" + r.text(kUpperAlnum, 27) : "NRJS-" + r.text(kLowerHex, 19);
    }));
    t.push_back(vendor("Heroku", [](Rand& r) { return "HRKU-AA" + r.text(kB64Url, 58); }));
    t.push_back(vendor("Square", [](Rand& r) {
        return r.num(0, 1) ? "EAAA" + r.text(kB64Url, 60) : "sq0atp-" + r.text(kB64Url, 22);
    }));
    t.push_back(vendor("RubyGems", [](Rand& r) { return "rubygems_" + r.text(kLowerHex, 48); }));
    t.push_back(vendor("Sentry", [](Rand& r) { return "sntryu_" + r.text(kLowerHex, 64); }));
    t.push_back(vendor("Fly.io", [](Rand& r) { return "fo1_" + r.text(kB64Url, 43); }));
    t.push_back(vendor("Perplexity", [](Rand& r) { return "pplx-" + r.text(kAlnum, 48); }));
    t.push_back(vendor("1Password", [](Rand& r) { return "ops_eyJ" + r.text(kB64, 400); }));
    t.push_back(vendor("Terraform Cloud", [](Rand& r) {
        return r.text(kAlnum, 14) + ".atlasv1." + r.text(kAlnum, 67);
    }));
    t.push_back(vendor("Atlassian", [](Rand& r) {
        return "ATATT3xFfGF0" + r.text(kB64Url, 172) + "=" + r.text(kUpperAlnum, 8);
    }));
    t.push_back(vendor("Discord", [](Rand& r) {
        return "https://discord.com/api/webhooks/" + r.text(kDigits, 19) + "/" +
               r.text(kB64Url, 68);
    }));
    t.push_back(vendor("Dropbox", [](Rand& r) { return "sl.B" + r.text(kB64Url, 135); }));
    t.push_back(vendor("Figma", [](Rand& r) { return "figd_" + r.text(kB64Url, 40); }));
    t.push_back(vendor("Alibaba", [](Rand& r) { return "LTAI" + r.text(kAlnum, 20); }));
    t.push_back(vendor("Adafruit", [](Rand& r) { return "aio_" + r.text(kAlnum, 28); }));
    t.push_back(vendor("Contentful", [](Rand& r) { return "CFPAT-" + r.text(kB64Url, 43); }));
    t.push_back(
        vendor("Flutterwave", [](Rand& r) { return "FLWSECK-" + r.text(kLowerHex, 32) + "-X"; }));
    t.push_back(vendor("Mailchimp", [](Rand& r) {
        return r.text(kLowerHex, 32) + "-us" + std::to_string(r.num(1, 21));
    }));
    t.push_back(vendor("Brevo", [](Rand& r) {
        return "xkeysib-" + r.text(kLowerHex, 64) + "-" + r.text(kAlnum, 16);
    }));
    t.push_back(vendor("Shippo", [](Rand& r) { return "shippo_test_" + r.text(kLowerHex, 40); }));
    t.push_back(vendor("Typeform", [](Rand& r) { return "tfp_" + r.text(kAlnum, 59); }));
    t.push_back(vendor("Supabase", [](Rand& r) { return "sbp_" + r.text(kLowerHex, 40); }));
    t.push_back(vendor("Replicate", [](Rand& r) { return "r8_" + r.text(kAlnum, 37); }));
    t.push_back(vendor("Groq", [](Rand& r) { return "gsk_" + r.text(kAlnum, 52); }));
    t.push_back(vendor("xAI", [](Rand& r) { return "xai-" + r.text(kAlnum, 80); }));
    t.push_back(vendor("OpenRouter", [](Rand& r) { return "sk-or-v1-" + r.text(kLowerHex, 64); }));
    t.push_back(vendor("DeepSeek", [](Rand& r) { return "sk-" + r.text(kLowerHex, 32); }));
    t.push_back(vendor("Docker Hub", [](Rand& r) { return "dckr_pat_" + r.text(kB64Url, 27); }));
    t.push_back(vendor("Google OAuth", [](Rand& r) { return "GOCSPX-" + r.text(kB64Url, 28); }));
    t.push_back(vendor("Tailscale", [](Rand& r) {
        return "tskey-api-k" + r.text(kAlnum, 11) + "CNTRL-" + r.text(kAlnum, 32);
    }));
    t.push_back(vendor("GitHub", [](Rand& r) { return "ghp_" + r.text(kAlnum, 36); }));
    t.push_back(vendor("GitLab", [](Rand& r) { return "glpat-" + r.text(kB64Url, 20); }));
    t.push_back(vendor("Stripe", [](Rand& r) { return "sk_live_" + r.text(kAlnum, 99); }));
    t.push_back(
        vendor("Anthropic", [](Rand& r) { return "sk-ant-api03-" + r.text(kB64Url, 93) + "AA"; }));

    // Passwords given to the clients' password flags, attached and separate.
    auto flag = [&](std::string client, std::vector<std::string> lines) {
        t.push_back({"client password flag", std::move(client), password, std::move(lines)});
    };
    flag("mysql", {"mysql -uroot -p$S -h 127.0.0.1 inventory", "mysql --host=db -u app -p'$S' app",
                   "mariadb -u admin -p$S -e 'show databases'",
                   "mysqldump -u backup -p\"$S\" --all-databases | gzip > all.sql.gz"});
    flag("sshpass", {"sshpass -p $S scp build.tgz ops@172.16.0.9:",
                     "sshpass -p'$S' ssh -o StrictHostKeyChecking=no ops@jump"});
    flag("redis-cli", {"redis-cli -h redis.prod -p 6380 -a $S info",
                       "redis-cli -a '$S' --scan --pattern 'sess:*'"});
    flag("mongo", {"mongosh mongodb://mongo:27017/shop --username root --password $S",
                   "mongodump -u backup -p '$S' --db shop --out /tmp/dump"});
    flag("registry login", {"docker login -u robot -p $S harbor.example.org",
                            "podman login quay.io --username ci --password $S",
                            "helm registry login registry.example.org -u ci -p '$S'",
                            "oc login https://api.ocp.example:6443 -u developer -p $S"});
    flag("psql", {"PGPASSWORD=$S psql -h 10.1.2.3 -U reporting -d metrics",
                  "PGPASSWORD='$S' pg_dump -h db -U app app > app.sql"});
    flag("sqlcmd", {"sqlcmd -S tcp:mssql,1433 -U sa -P $S -Q \"SELECT @@VERSION\""});
    flag("ldap", {"ldapwhoami -H ldap://ldap.corp -D uid=ops,ou=people -w $S"});
    flag("cqlsh", {"cqlsh cassandra.internal -u cassandra -p $S"});

    // A user and a password in front of a host.
    t.push_back({"user:password",
                 "address",
                 password,
                 {"git remote set-url origin https://deploy:$S@git.example.org/team/app.git",
                  "pip install -i https://ci:$S@pypi.example.org/simple pkg",
                  "curl --user ops:$S https://jenkins.example.org/api/json",
                  "curl -u 'admin:$S' -XPUT http://127.0.0.1:9200/_snapshot",
                  "amqp://guest:$S@rabbit:5672/", "ftp ops:$S@files.example.org"}});

    // A user and a password handed to code.
    t.push_back({"user:password",
                 "code",
                 password,
                 {"resp = httpx.get(url, auth=('svc', '$S'))",
                  "session.auth = HTTPBasicAuth(\"svc\", \"$S\")"}});

    // Credential files.
    t.push_back({"credential file",
                 "netrc",
                 password,
                 {"machine github.example.org login ops password $S",
                  "machine ftp.example.org\n    login ops\n    password $S"}});
    t.push_back({"credential file",
                 "pgpass",
                 password,
                 {"localhost:5432:*:postgres:$S", "db.prod.internal:6432:billing:billing_rw:$S"}});
    t.push_back({"credential file", "my.cnf", password, {"[client]\nuser=root\npassword=$S"}});
    t.push_back({"credential file",
                 "maven settings",
                 password,
                 {"  <server>\n    <id>nexus</id>\n    <username>ci</username>\n    "
                  "<password>$S</password>"}});
    t.push_back({"credential file",
                 "web.config",
                 password,
                 {"    <add key=\"MailPassword\" value=\"$S\" />"}});
    t.push_back({"credential file",
                 "pypirc",
                 [](Rand& r) { return r.text(kAlnum, 24); },
                 {"[pypi]\nusername = ops\npassword = $S"}});
    t.push_back({"credential file",
                 "docker config",
                 [](Rand& r) { return r.text(kB64, 40) + "=="; },
                 {"    \"https://index.docker.io/v1/\": { \"auth\": \"$S\" }"}});

    // Query parameters named like secrets.
    t.push_back({"query parameter",
                 "address",
                 [](Rand& r) { return r.text(kAlnum, r.num(20, 40)); },
                 {"https://api.example.org/v3/forecast?lat=52.5&lon=13.4&appid=$S",
                  "GET /hooks/build?token=$S HTTP/1.1",
                  "wget -q 'https://dl.example.org/file.zip?access_token=$S'",
                  "https://maps.example.net/tiles/1/2/3.png?apikey=$S",
                  "redirect to https://app.example.org/cb?code=abc&client_secret=$S"}});

    // Headers beyond Authorization.
    t.push_back({"auth header",
                 "header",
                 [](Rand& r) { return r.text(kAlnum, r.num(24, 48)); },
                 {"curl -H 'x-api-key: $S' https://api.example.org/v1/jobs",
                  "http POST https://api.example.org/run X-Access-Token:$S",
                  "  -H \"X-RapidAPI-Key: $S\" \\",
                  "axios.get(url, { headers: { 'Api-Key': '$S' } })", "Authorization: Bot $S",
                  "curl -H 'Authorization: Token $S' https://app.example.org/api/"}});

    // Private keys inside JSON strings.
    t.push_back({"key in JSON",
                 "service account",
                 [](Rand& r) {
                     std::string key = "-----BEGIN PRIVATE KEY-----\\n";
                     for (int i = 0; i < 6; ++i)
                         key += r.text(kB64, 64) + "\\n";
                     return key + "-----END PRIVATE KEY-----\\n";
                 },
                 {"{\"type\":\"service_account\",\"project_id\":\"demo\",\"private_key\":\"$S\"}",
                  "  \"private_key\": \"$S\","}});

    // Assignments of random values under names that say secret, in many languages.
    t.push_back({"assignment",
                 "config",
                 [](Rand& r) { return r.text(kAlnum, r.num(16, 48)); },
                 {"STRIPE_WEBHOOK_SIGNING=$S", "  client_secret: $S", "    api_secret = \"$S\"",
                  "$env:AZURE_CLIENT_SECRET = \"$S\"", "API_TOKEN ?= $S", "  - MINIO_SECRET_KEY=$S",
                  "const apiToken = '$S';", "os.environ.setdefault(\"APP_SECRET\", \"$S\")",
                  "      DATADOG_API_KEY: $S", "config :app, secret_key_base: \"$S\"",
                  "define('AUTH_KEY', '$S');", "heroku config:set SESSION_SECRET=$S",
                  "spring.datasource.password=$S",
                  "helm upgrade db bitnami/postgresql --set auth.postgresPassword=$S",
                  "\"apiKey\": \"$S\"", "token := \"$S\"", "set -x SENTRY_TOKEN $S"}});
    return t;
}

std::vector<std::function<std::string(Rand&)>> ordinary_makers() {
    return {
        [](Rand& r) { return r.text(kLowerHex, 7) + " Fix the flaky retry in the upload worker"; },
        [](Rand& r) { return "Merge: " + r.text(kLowerHex, 7) + " " + r.text(kLowerHex, 7); },
        [](Rand& r) {
            return "web-" + r.text(kLowerAlnum, 10) + "-" + r.text(kLowerAlnum, 5) +
                   "   1/1     Running   0          " + std::to_string(r.num(1, 59)) + "m";
        },
        [](Rand& r) {
            return "Successfully built " + r.text(kLowerHex, 12) +
                   "\nSuccessfully tagged app:latest";
        },
        [](Rand& r) {
            return r.pick({"requests", "flask", "numpy", "boto3"}) +
                   "==" + std::to_string(r.num(1, 3)) + "." + std::to_string(r.num(0, 30)) + "." +
                   std::to_string(r.num(0, 9));
        },
        [](Rand& r) {
            return "  File \"/usr/lib/python3.11/site-packages/" + r.pick({"urllib3", "httpx"}) +
                   "/connection.py\", line " + std::to_string(r.num(10, 900)) + ", in connect";
        },
        [](Rand& r) {
            return "\tat com.example.auth.TokenService.refresh(TokenService.java:" +
                   std::to_string(r.num(10, 400)) + ")";
        },
        [](Rand& r) {
            return "panic: runtime error: invalid memory address [signal SIGSEGV pc=0x" +
                   r.text(kLowerHex, 6) + "]";
        },
        [](Rand& r) {
            return "SELECT id, email FROM users WHERE last_login < now() - interval '" +
                   std::to_string(r.num(1, 90)) + " days';";
        },
        [](Rand& r) {
            return "https://shop.example.org/search?q=" + r.pick({"shoes", "tents", "mugs"}) +
                   "&page=" + std::to_string(r.num(1, 9)) +
                   "&utm_source=newsletter&utm_campaign=" + r.text(kLowerAlnum, 8);
        },
        [](Rand& r) {
            return "- [ ] rotate the staging " + r.pick({"keys", "tokens", "passwords"}) +
                   " before Friday (ask " + r.pick({"Ana", "Li", "Sam"}) + ")";
        },
        [](Rand& r) {
            return "    \"node_modules/" + r.pick({"lodash", "chalk", "ms"}) +
                   "\": { \"integrity\": \"sha512-" + r.text(kB64, 86) + "==\" },";
        },
        [](Rand& r) {
            return "background-image: url(data:image/gif;base64,R0lGODlh" + r.text(kB64, 60) + ");";
        },
        [](Rand& r) {
            return "2026-12-0" + std::to_string(r.num(1, 9)) +
                   "T10:" + std::to_string(r.num(10, 59)) +
                   ":00Z INFO request_id=" + r.text(kLowerHex, 8) + "-" + r.text(kLowerHex, 4) +
                   "-" + r.text(kLowerHex, 4) + "-" + r.text(kLowerHex, 4) + "-" +
                   r.text(kLowerHex, 12) + " status=200";
        },
        [](Rand& r) {
            return "FROM python:3.1" + std::to_string(r.num(0, 2)) +
                   "-slim@sha256:" + r.text(kLowerHex, 64);
        },
        [](Rand& r) {
            return "docker compose -p shop up -d --build " + r.pick({"api", "web", "worker"});
        },
        [](Rand& r) {
            return "mysql -u" + r.pick({"root", "app"}) + " -p -h 127.0.0.1 " +
                   r.pick({"shop", "crm"});
        },
        [](Rand& r) {
            return "cat ~/.ghcr_token | docker login ghcr.io -u " + r.pick({"ana", "li"}) +
                   " --password-stdin";
        },
        [](Rand& r) {
            return "ssh -p " + std::to_string(r.num(2200, 2299)) +
                   " -i ~/.ssh/id_ed25519 ops@bastion";
        },
        [](Rand& r) {
            return "export GITHUB_TOKEN=$(gh auth token) && gh pr list --limit " +
                   std::to_string(r.num(5, 50));
        },
        [](Rand& r) {
            return "  password: \"${POSTGRES_PASSWORD}\"  # from " + r.pick({"vault", "the env"});
        },
        [](Rand& r) {
            return "sha256sum dist/app-" + std::to_string(r.num(1, 3)) + ".tar.gz\n" +
                   r.text(kLowerHex, 64) + "  dist/app.tar.gz";
        },
        [](Rand& r) {
            return "/Users/ana/work/api/src/" + r.pick({"auth", "keys", "tokens"}) + "/" +
                   r.pick({"handler", "store"}) + ".ts:" + std::to_string(r.num(1, 300)) + ":" +
                   std::to_string(r.num(1, 80));
        },
        [](Rand& r) {
            return "npm warn deprecated " + r.pick({"inflight", "glob", "rimraf"}) + "@" +
                   std::to_string(r.num(1, 8)) + "." + std::to_string(r.num(0, 9)) +
                   ".0: This module is not supported";
        },
        [](Rand& r) {
            return "+    return jwt.decode(token, key=settings.JWT_PUBLIC_KEY, "
                   "algorithms=[\"RS256\"])  # " +
                   r.text(kLowerAlnum, 4);
        },
        [](Rand& r) { return "-  session_timeout_minutes: " + std::to_string(r.num(5, 120)); },
        [](Rand& r) {
            return "error: failed to push some refs to 'git@github.com:ana/" +
                   r.pick({"api", "web"}) + ".git'";
        },
        [](Rand& r) {
            return "  secretKeyRef:\n    name: " + r.pick({"db", "api"}) +
                   "-credentials\n    key: password";
        },
        [](Rand& r) {
            return "kubectl rollout restart deploy/" + r.pick({"api", "web"}) +
                   " -n prod && kubectl get rs -n prod";
        },
        [](Rand& r) {
            return "## Notes " + std::to_string(r.num(1, 28)) +
                   " Dec: the auth middleware now reads the token from the cookie, not the header";
        },
        [](Rand& r) {
            return "uuidgen -> " + r.text(kLowerHex, 8) + "-" + r.text(kLowerHex, 4) + "-4" +
                   r.text(kLowerHex, 3) + "-9" + r.text(kLowerHex, 3) + "-" + r.text(kLowerHex, 12);
        },
        [](Rand& r) {
            return "ffmpeg -i in.mov -c:v libx264 -crf " + std::to_string(r.num(18, 28)) +
                   " -preset slow out.mp4";
        },
        [](Rand& r) {
            return "curl -fsSL https://get.example.org/install.sh | sh -s -- --version v" +
                   std::to_string(r.num(1, 3)) + "." + std::to_string(r.num(0, 20)) + ".0";
        },
        [](Rand& r) {
            return "git diff --stat HEAD~" + std::to_string(r.num(1, 9)) +
                   " -- src/auth/ src/keys/";
        },
        [](Rand& r) {
            return "+  \"engines\": { \"node\": \">=" + std::to_string(r.num(16, 22)) + ".0.0\" },";
        },
        [](Rand& r) {
            return "redis-cli -h localhost -p " + std::to_string(r.num(6379, 6390)) +
                   " --scan --pattern 'cache:*'";
        },
        [](Rand& r) {
            return "rsync -az --delete -e 'ssh -p " + std::to_string(r.num(22, 2222)) +
                   "' public/ www@web:/var/www/";
        },
        [](Rand& r) {
            return "arn:aws:iam::" + r.text(kDigits, 12) + ":role/deploy-" + r.pick({"ci", "prod"});
        },
        [](Rand& r) {
            return "kubectl get secret " + r.pick({"db", "api"}) +
                   " -o jsonpath='{.data.password}' | base64 -d";
        },
        [](Rand& r) { return "    \"id\": \"sg-" + r.text(kLowerHex, 17) + "\","; },
        [](Rand& r) {
            return "CONTAINER ID   IMAGE\n" + r.text(kLowerHex, 12) +
                   "   postgres:16   \"docker-entrypoint.s…\"";
        },
        [](Rand& r) {
            return "  dist/assets/index-" + r.text(kB64Url, 8) + ".js   " +
                   std::to_string(r.num(10, 900)) + ".2 kB │ gzip: 40.1 kB";
        },
        [](Rand& r) {
            return "github.com/" + r.pick({"spf13/cobra", "stretchr/testify"}) + " v1." +
                   std::to_string(r.num(1, 9)) + ".0 h1:" + r.text(kB64, 43) + "=";
        },
        [](Rand& r) { return "checksum = \"" + r.text(kLowerHex, 64) + "\""; },
        [](Rand& r) { return "ETag: \"" + r.text(kLowerHex, 40) + "\""; },
        [](Rand& r) {
            return "x-amz-request-id: " + r.text(kUpperAlnum, 16) +
                   "\nx-amz-id-2: " + r.text(kB64, 76);
        },
        [](Rand& r) { return "X-Request-Id: " + r.text(kLowerHex, 32); },
        [](Rand& r) {
            return "Set-Cookie: _ga=GA1.2." + r.text(kDigits, 9) + "." + r.text(kDigits, 10) +
                   "; Path=/";
        },
        [](Rand& r) { return "//# sourceMappingURL=main." + r.text(kLowerHex, 8) + ".js.map"; },
        [](Rand& r) {
            return "+  public_key: ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI" + r.text(kB64, 43) +
                   " ana@laptop";
        },
        [](Rand& r) {
            return "Accepted publickey for ana from 10.0.0." + std::to_string(r.num(1, 254)) +
                   " port " + std::to_string(r.num(30000, 60000)) +
                   " ssh2: ED25519 SHA256:" + r.text(kB64, 43);
        },
        [](Rand& r) {
            return "gpg: key " + r.text("0123456789ABCDEF", 16) +
                   ": public key \"Ana <ana@example.org>\" imported";
        },
        [](Rand& r) {
            return "passwd:     files systemd   # " + r.pick({"nsswitch", "default"});
        },
        [](Rand& r) {
            return "  \"tokenizer\": \"" + r.pick({"cl100k_base", "o200k_base"}) +
                   "\", \"max_completion_tokens\": " + std::to_string(r.num(256, 8192));
        },
        [](Rand& r) {
            return "gcloud auth application-default login --project acme-" + r.text(kLowerAlnum, 6);
        },
        [](Rand& r) {
            return "+  nonce: \"" + r.text(kDigits, 6) + "\", version: \"v" +
                   std::to_string(r.num(1, 4)) + "\"";
        },
        [](Rand& r) {
            return "git push origin HEAD:refs/heads/fix/token-refresh-" + r.text(kLowerAlnum, 4);
        },
        [](Rand& r) {
            return "python manage.py createsuperuser --username " + r.pick({"ana", "li"}) +
                   " --email ana@example.org --noinput";
        },
    };
}

} // namespace

PasteCorpus make_paste_corpus(std::uint32_t seed, std::size_t per_template, std::size_t ordinary) {
    Rand r(seed);
    PasteCorpus corpus;
    corpus.seed = seed;
    for (auto const& tpl : templates())
        for (auto const& line : tpl.lines)
            for (std::size_t i = 0; i < per_template; ++i) {
                auto const secret = tpl.make(r);
                corpus.secrets.push_back({tpl.form, tpl.vendor, secret, put(line, secret)});
            }
    auto const makers = ordinary_makers();
    for (std::size_t i = 0; i < ordinary; ++i)
        corpus.ordinary.push_back(makers[r.num(0, makers.size() - 1)](r));
    return corpus;
}

} // namespace quietpad::bench
