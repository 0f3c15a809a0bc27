// Vendors' tokens and keys, one row a kind, each with the prefix or shape its vendor gives it and
// the words (lower case) the text must hold for the row to be tried. A new vendor is one row;
// where two prefixes share a start, the longer one stands first (OpenRouter and DeepSeek before
// OpenAI, Square before Facebook).

#include "redact/detectors.h"
#include "redact/secret_names.h"

#include <array>

namespace quietpad::redact {

// Serves as the fourth column of the rows whose prefix and shape alone are weak evidence, such as
// Render's and Resend's, where an ordinary identifier can fit the pattern. The kind is handed back
// when `looks_random` accepts the secret, and an empty view otherwise. For example, "rnd_"
// followed by 32 times the letter "a" fits Render's pattern, but its entropy is under one bit a
// character, far below the 3.5 that `looks_random` asks for, so the kind comes back empty. The
// result is a view, so it must not outlive the text behind `c.kind`.
std::string_view when_random(const Candidate& c) {
    return looks_random(c.secret) ? c.kind : std::string_view{};
}

namespace {

// Boundaries: a token starts where no character of its own alphabet stands before it, so the
// same letters inside a longer word or a base64 run are left alone.
#define QTPD_B "(?<![A-Za-z0-9_\\-])"
// The end boundary looks at the next character without taking it into the match. It matters most
// for fixed lengths: Mailgun's row wants 32 hex digits after "key-", and without the boundary it
// would take the first 32 of a run of 40. A quote, a full stop, a space or the end of the text
// lets the match stand, while a further letter, digit, "_" or "-" refuses it. Rows that leave it
// out can match the front of a longer run: PlanetScale's, with {32,64}, takes 64 characters of a
// run of 70.
#define QTPD_E "(?![A-Za-z0-9_\\-])"
// Lower-case hex in groups of 8, 4, 4, 4 and 12, which makes 36 characters with the four hyphens;
// upper-case digits do not match. The HubSpot row puts it after a prefix of eight characters such
// as "pat-na1-", so a whole token there is 44 characters long. This and the two boundaries are
// macros because adjacent string literals are joined at compile time, which lets a row put them
// next to its own ordinary or raw literal. A backslash is doubled in an ordinary literal and
// single in a raw one, so take care when moving a pattern between the two.
#define QTPD_UUID "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"

// Each row gives the kind, the words separated by "|", the pattern and, for a few, a check on the
// match. The words are lower case even where the pattern wants capitals ("sk" for Twilio's "SK"),
// and a pattern with several prefixes needs a word for each: Square's "eaaa|sq0" covers both its
// branches, and a branch without one could be passed over. Okta's pattern has the table's one
// capturing group, around the token after "SSWS"; use "(?:" for plain grouping elsewhere. The
// lookbehinds need a regex engine that supports them, which std::regex does not.
constexpr auto kVendors = std::to_array<Detector>({
    {"AWS session token", "fwogzxivyxdz|iqojb3jpz2lux2vj",
     "(?:FwoGZXIvYXdz|IQoJb3JpZ2luX2Vj)[A-Za-z0-9/+=]{100,}"},
    {"AWS Bedrock key", "absk", QTPD_B "ABSKQmVkcm9ja0FQSUtleS[A-Za-z0-9+/=]{40,}"},
    {"SendGrid key", "sg.", QTPD_B R"(SG\.[A-Za-z0-9_\-]{16,32}\.[A-Za-z0-9_\-]{16,64})" QTPD_E},
    {"Twilio key", "sk", QTPD_B "SK[0-9a-fA-F]{32}" QTPD_E},
    {"Mailgun key", "key-", QTPD_B "key-[0-9a-f]{32}" QTPD_E},
    {"DigitalOcean token", "_v1_", QTPD_B "do[opr]_v1_[a-f0-9]{64}" QTPD_E},
    {"Shopify token", "shp", QTPD_B "shp(?:at|ca|pa|ss)_[a-fA-F0-9]{32}" QTPD_E},
    // Also inside the bot address: https://api.telegram.org/bot<token>/sendMessage.
    {"Telegram bot token", ":a", "(?<![0-9])[0-9]{5,16}:A[A-Za-z0-9_\\-]{34}" QTPD_E},
    {"Vault token", "hvs.|hvb.|hvr.", QTPD_B R"(hv[sbr]\.[A-Za-z0-9_\-]{24,300})" QTPD_E},
    {"Databricks token", "dapi", QTPD_B "dapi[a-f0-9]{32}(?:-[0-9]+)?" QTPD_E},
    {"Linear key", "lin_", QTPD_B "lin_(?:api|oauth)_[A-Za-z0-9]{40}" QTPD_E},
    {"Notion token", "ntn_|secret_",
     QTPD_B "(?:ntn_[0-9]{11}[A-Za-z0-9]{35}|secret_[A-Za-z0-9]{43})" QTPD_E},
    {"age secret key", "age-secret-key-1",
     "AGE-SECRET-KEY-1[QPZRY9X8GF2TVDW0S3JN54KHCE6MUA7L]{58}"},
    {"Doppler token", "dp.", QTPD_B R"(dp\.(?:pt|st|sa|ct|scim|audit)\.[A-Za-z0-9]{40,44})" QTPD_E},
    {"Postman key", "pmak-", QTPD_B "PMAK-[a-f0-9]{24}-[a-f0-9]{34}" QTPD_E},
    {"Grafana token", "glsa_|glc_|eyjrijoi",
     QTPD_B "(?:glsa_[A-Za-z0-9]{32}_[A-Fa-f0-9]{8}|glc_[A-Za-z0-9+/]{32,400}={0,2}|"
            "eyJrIjoi[A-Za-z0-9+/]{50,}={0,2})"},
    {"PlanetScale token", "pscale_", QTPD_B "pscale_(?:tkn|pw|oauth)_[A-Za-z0-9=_.\\-]{32,64}"},
    {"Pulumi token", "pul-", QTPD_B "pul-[a-f0-9]{40}" QTPD_E},
    {"Sourcegraph token", "sgp_", QTPD_B "sgp_(?:[a-fA-F0-9]{16}_|local_)?[a-fA-F0-9]{40}" QTPD_E},
    {"Dynatrace token", "dt0c01.", QTPD_B R"(dt0c01\.[A-Za-z0-9]{24}\.[A-Za-z0-9]{64})" QTPD_E},
    {"New Relic key", "nrak-|nrjs-|nrii-|nraa-|nral",
     QTPD_B "(?:NRAK-[A-Z0-9]{27}|NRJS-[a-f0-9]{19}|NRII-[A-Za-z0-9\\-]{32}|NRAA-[a-f0-9]{27}|"
            "[a-f0-9]{36}NRAL)" QTPD_E},
    {"Heroku key", "hrku-",
     QTPD_B "HRKU-(?:AA[0-9A-Za-z_\\-]{58}|[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-"
            "[0-9a-fA-F]{4}-[0-9a-fA-F]{12})" QTPD_E},
    {"Square token", "eaaa|sq0",
     QTPD_B "(?:EAAA[A-Za-z0-9_\\-]{60}|sq0(?:atp|csp)-[0-9A-Za-z_\\-]{22,43})" QTPD_E},
    {"Facebook token", "eaa", QTPD_B "EAA[A-Za-z0-9]{90,}" QTPD_E},
    {"RubyGems key", "rubygems_", QTPD_B "rubygems_[a-f0-9]{48}" QTPD_E},
    {"Sentry token", "sntry",
     QTPD_B "(?:sntryu_[a-f0-9]{64}|sntrys_eyJ[A-Za-z0-9+/=_\\-]{50,})" QTPD_E},
    {"Fly.io token", "fo1_|fm1|fm2",
     QTPD_B "(?:fo1_[A-Za-z0-9_\\-]{43}|fm[12][ar]?_[A-Za-z0-9+/]{50,}={0,3})"},
    {"Perplexity key", "pplx-", QTPD_B "pplx-[A-Za-z0-9]{48}" QTPD_E},
    {"1Password token", "ops_eyj|a3-",
     QTPD_B "(?:ops_eyJ[A-Za-z0-9+/]{100,}={0,3}|A3-[A-Z0-9]{6}-(?:[A-Z0-9]{11}|[A-Z0-9]{6}-"
            "[A-Z0-9]{5})-[A-Z0-9]{5}-[A-Z0-9]{5}-[A-Z0-9]{5})" QTPD_E},
    {"Terraform Cloud token", "atlasv1",
     QTPD_B R"([A-Za-z0-9]{14}\.atlasv1\.[A-Za-z0-9=_\-]{60,70})" QTPD_E},
    {"Atlassian token", "atatt3|atctt3|atoat3", QTPD_B "AT(?:ATT|CTT|OAT)3[A-Za-z0-9_=\\-]{60,}"},
    {"Bitbucket password", "atbb", QTPD_B "ATBB[A-Za-z0-9_=.\\-]{28,}" QTPD_E},
    {"Cloudflare key", "v1.0-", QTPD_B R"(v1\.0-[a-f0-9]{24}-[a-f0-9]{146})" QTPD_E},
    {"Discord webhook", "discord",
     R"(https?://(?:ptb\.|canary\.)?discord(?:app)?\.com/api/webhooks/[0-9]+/[A-Za-z0-9_\-]+)"},
    {"Discord token", "",
     QTPD_B R"([MNO][A-Za-z0-9_\-]{23,27}\.[A-Za-z0-9_\-]{6}\.[A-Za-z0-9_\-]{27,40})" QTPD_E},
    {"Dropbox token", "sl.|aaaaaaaaaa",
     QTPD_B
     R"((?:sl\.(?:u\.)?[A-Za-z0-9_\-]{130,}|[a-z0-9]{11}AAAAAAAAAA[A-Za-z0-9_=\-]{43}))" QTPD_E},
    {"Twitter token", "aaaaaaaaaa", QTPD_B "A{20,}[A-Za-z0-9%]{30,}" QTPD_E},
    {"Figma token", "fig", QTPD_B "fig[dou]_[A-Za-z0-9_\\-]{40}" QTPD_E},
    {"Okta token", "ssws", "\\bSSWS[ \\t]+(00[A-Za-z0-9_\\-]{40})" QTPD_E},
    {"Mapbox token", "k.eyj",
     QTPD_B R"([st]k\.eyJ[A-Za-z0-9_\-]{20,}\.[A-Za-z0-9_\-]{20,})" QTPD_E},
    {"Alibaba key id", "ltai", QTPD_B "LTAI[A-Za-z0-9]{12,20}" QTPD_E},
    {"Adafruit key", "aio_", QTPD_B "aio_[A-Za-z0-9]{28}" QTPD_E},
    {"Asana token", "/", "(?<![0-9/])[12]/[0-9]{13,16}(?:/[0-9]{13,16})?:[A-Za-z0-9]{32}" QTPD_E},
    {"Contentful token", "cfpat-", QTPD_B "CFPAT-[A-Za-z0-9_\\-]{43}" QTPD_E},
    {"Frame.io token", "fio-u-", QTPD_B "fio-u-[A-Za-z0-9_=\\-]{64}" QTPD_E},
    {"Flutterwave key", "flw",
     QTPD_B "FLW(?:(?:SECK|PUBK)(?:_TEST)?-[a-hA-H0-9]{32}-X|SECK_TEST[a-hA-H0-9]{12})" QTPD_E},
    {"GoCardless token", "live_|sandbox_", QTPD_B "(?:live|sandbox)_[A-Za-z0-9_=\\-]{40}" QTPD_E,
     when_random},
    {"Intercom token", "dg9ro", QTPD_B "dG9rO[ij][A-Za-z0-9+/]{40,}={0,2}"},
    {"Mailchimp key", "-us", QTPD_B "[0-9a-f]{32}-us[0-9]{1,2}" QTPD_E},
    {"Netlify token", "nfp_", QTPD_B "nfp_[A-Za-z0-9]{36}" QTPD_E},
    {"Readme key", "rdme_", QTPD_B "rdme_[a-z0-9]{70}" QTPD_E},
    {"Brevo key", "xkeysib-|xsmtpsib-",
     QTPD_B "x(?:keysib|smtpsib)-[a-f0-9]{64}-[A-Za-z0-9]{16}" QTPD_E},
    {"Shippo token", "shippo_", QTPD_B "shippo_(?:live|test)_[a-f0-9]{40}" QTPD_E},
    {"Typeform token", "tfp_", QTPD_B "tfp_[A-Za-z0-9_.=\\-]{59}" QTPD_E},
    {"Yandex key", "aqvn|y0_|y1_|y2_|y3_|t1.",
     QTPD_B "(?:AQVN[A-Za-z0-9_\\-]{35,38}|y[0-3]_[A-Za-z0-9_\\-]{55}|"
            R"(t1\.[A-Za-z0-9_\-]+=*\.[A-Za-z0-9_\-]{86}=*))" QTPD_E},
    {"Supabase key", "sbp_|sb_secret_",
     QTPD_B "(?:sbp_[a-f0-9]{40}|sb_secret_[A-Za-z0-9_\\-]{20,})" QTPD_E},
    {"Replicate token", "r8_", QTPD_B "r8_[A-Za-z0-9]{37}" QTPD_E},
    {"Groq key", "gsk_", QTPD_B "gsk_[A-Za-z0-9]{52}" QTPD_E},
    {"xAI key", "xai-", QTPD_B "xai-[A-Za-z0-9]{70,90}" QTPD_E},
    {"OpenRouter key", "sk-or-", QTPD_B "sk-or-v1-[a-f0-9]{64}" QTPD_E},
    {"DeepSeek key", "sk-", QTPD_B "sk-[a-f0-9]{32}" QTPD_E},
    {"Google OAuth secret", "gocspx-", QTPD_B "GOCSPX-[A-Za-z0-9_\\-]{28}" QTPD_E},
    {"Google OAuth token", "ya29.|1//0",
     QTPD_B R"((?:ya29\.[A-Za-z0-9_\-]{30,}|1//0[A-Za-z0-9_\-]{40,}))" QTPD_E},
    {"Airtable token", "pat", QTPD_B R"(pat[A-Za-z0-9]{14}\.[a-f0-9]{64})" QTPD_E},
    {"Clojars token", "clojars_", QTPD_B "CLOJARS_[a-z0-9]{60}" QTPD_E},
    {"Duffel token", "duffel_", QTPD_B "duffel_(?:test|live)_[A-Za-z0-9_=\\-]{43}" QTPD_E},
    {"EasyPost key", "ezak|eztk", QTPD_B "EZ[AT]K[a-z0-9]{54}" QTPD_E},
    {"Harness token", "pat.",
     QTPD_B R"(pat\.[A-Za-z0-9_\-]{22}\.[a-z0-9]{24}\.[a-z0-9]{20})" QTPD_E},
    {"Infracost key", "ico-", QTPD_B "ico-[A-Za-z0-9]{32}" QTPD_E},
    {"NuGet key", "oy2", QTPD_B "oy2[a-z0-9]{43}" QTPD_E},
    {"Octopus Deploy key", "api-", QTPD_B "API-[A-Z0-9]{26}" QTPD_E},
    {"Prefect key", "pnu_", QTPD_B "pnu_[A-Za-z0-9]{36}" QTPD_E},
    {"Scalingo token", "tk-us-", QTPD_B "tk-us-[A-Za-z0-9_\\-]{48}" QTPD_E},
    {"Tailscale key", "tskey-", QTPD_B "tskey-(?:[a-z]+-)?[A-Za-z0-9]{6,}-[A-Za-z0-9]{16,}" QTPD_E},
    {"Docker Hub token", "dckr_", QTPD_B "dckr_(?:pat|oat)_[A-Za-z0-9_\\-]{27,}" QTPD_E},
    {"Buildkite token", "bkua_", QTPD_B "bkua_[a-f0-9]{40}" QTPD_E},
    {"CircleCI token", "ccipat_", QTPD_B "CCIPAT_[A-Za-z0-9]{22}_[a-f0-9]{40}" QTPD_E},
    {"Render key", "rnd_", QTPD_B "rnd_[A-Za-z0-9]{32}" QTPD_E, when_random},
    {"Neon key", "napi_", QTPD_B "napi_[a-z0-9]{64}" QTPD_E},
    {"LangSmith key", "lsv2_", QTPD_B "lsv2_(?:pt|sk)_[a-f0-9]{32}_[a-f0-9]{10}" QTPD_E},
    {"Pinecone key", "pcsk_", QTPD_B "pcsk_[A-Za-z0-9_]{40,}" QTPD_E},
    {"Tavily key", "tvly-", QTPD_B "tvly-(?:dev-|prod-)?[A-Za-z0-9]{24,}" QTPD_E},
    {"Fireworks key", "fw_", QTPD_B "fw_[A-Za-z0-9]{24,}" QTPD_E, when_random},
    {"Firecrawl key", "fc-", QTPD_B "fc-[a-f0-9]{32}" QTPD_E},
    {"JFrog key", "akcp|cmvmdgtu", QTPD_B "(?:AKCp[A-Za-z0-9]{69}|cmVmdGtu[A-Za-z0-9]{56})" QTPD_E},
    {"MaxMind key", "_mmk", QTPD_B "[A-Za-z0-9]{6}_[A-Za-z0-9]{29}_mmk" QTPD_E},
    {"Teams webhook", "webhook.office.com",
     R"(https://[A-Za-z0-9\-]+\.webhook\.office\.com/webhookb2/[A-Za-z0-9@/\-]+)"},
    {"Zapier webhook", "hooks.zapier",
     R"(https://hooks\.zapier\.com/hooks/catch/[0-9]+/[A-Za-z0-9]+)"},
    {"OpenShift token", "sha256~", "sha256~[A-Za-z0-9_\\-]{43}" QTPD_E},
    {"Plaid token", "access-",
     QTPD_B "access-(?:sandbox|development|production)-" QTPD_UUID QTPD_E},
    {"HubSpot token", "pat-", QTPD_B "pat-(?:na|eu)[0-9]-" QTPD_UUID QTPD_E},
    {"Firebase key", "apa91b", QTPD_B "AAAA[A-Za-z0-9_\\-]{7}:APA91b[A-Za-z0-9_\\-]{100,}" QTPD_E},
    {"PayPal token", "access_token$",
     R"(access_token\$(?:production|sandbox)\$[a-z0-9]{16}\$[a-f0-9]{32})"},
    {"Resend key", "re_", QTPD_B "re_[A-Za-z0-9]{8,}_[A-Za-z0-9]{20,}" QTPD_E, when_random},
    {"Defined Networking key", "dnkey-", QTPD_B "dnkey-[a-z0-9=_\\-]{26}-[a-z0-9=_\\-]{52}" QTPD_E},
    {"SettleMint token", "sm_", QTPD_B "sm_(?:pat|aat|sat)_[A-Za-z0-9]{16}" QTPD_E},
});

#undef QTPD_B
#undef QTPD_E
#undef QTPD_UUID

} // namespace

// Hands out the table as a view in row order, so the order in which rows are written is the order
// a caller walks them. Nothing is copied or allocated: `kVendors` is a constant with static
// storage, so the span and the rows behind it stay valid for the whole run and can be read from
// several threads at once. The table itself is private to this source file, which makes this
// function the way in. The length comes from `std::to_array`, so adding or removing a row needs no
// count changed here or at the table.
std::span<const Detector> vendor_detectors() {
    return kVendors;
}

} // namespace quietpad::redact
