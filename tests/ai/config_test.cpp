/*
 * Checks how the "ai" object of the settings file becomes an AiConfig and how an AiConfig is
 * written as JSON. Each loading test puts raw text in a temporary home and then loads it. Reading
 * is all or nothing: endpoint and model must be strings, the vision values may be absent, and one
 * member of the wrong type empties all four values. A bad file is never reported as an error.
 */
#include "ai/config.h"
#include "support/temp_home.h"

namespace quietpad {
namespace {

using ai::AiConfig;
using ai::load_ai_config;

class AiConfigTest : public testing::TempHome {};

TEST_F(AiConfigTest, NoSettingsFileGivesFourEmptyValues) {
    EXPECT_EQ(load_ai_config(), AiConfig{});
}

TEST_F(AiConfigTest, AllFourValuesAreReturnedExactlyAsStored) {
    write_config_text(R"({"ai":{"endpoint":"  http://127.0.0.1:8080/ ","model":" qwen ",)"
                      R"("visionEndpoint":"http://127.0.0.1:8081","visionModel":"llava \u00e9"}})");
    EXPECT_EQ(load_ai_config(), (AiConfig{"  http://127.0.0.1:8080/ ", " qwen ",
                                          "http://127.0.0.1:8081", "llava \xC3\xA9"}));
}

TEST_F(AiConfigTest, AiMissingOrNotAnObjectGivesEmptyValues) {
    for (auto const* text :
         {R"({"runInBackground":false})", R"({"ai":"http://x"})", R"({"ai":null})",
          R"({"ai":["http://x","m"]})", R"({"ai":3})", R"([1,2])", "not json at all", ""}) {
        // The list also covers a root that is not an object, text that is not JSON, and an empty
        // file.
        write_config_text(text);
        EXPECT_EQ(load_ai_config(), AiConfig{}) << text;
    }
}

TEST_F(AiConfigTest, OnlyEndpointAndModelLeaveTheVisionValuesEmpty) {
    write_config_text(R"({"ai":{"endpoint":"http://127.0.0.1:8080","model":"m"}})");
    EXPECT_EQ(load_ai_config(), (AiConfig{"http://127.0.0.1:8080", "m", "", ""}));

    write_config_text(R"({"ai":{"endpoint":"e","model":"m","visionModel":"vm"}})");
    EXPECT_EQ(load_ai_config(), (AiConfig{"e", "m", "", "vm"}));

    write_config_text(R"({"ai":{"endpoint":"e","model":"m","visionEndpoint":"ve"}})");
    EXPECT_EQ(load_ai_config(), (AiConfig{"e", "m", "ve", ""}));
}

TEST_F(AiConfigTest, AMissingEndpointOrModelDiscardsTheWholeObject) {
    write_config_text(R"({"ai":{"endpoint":"e","visionEndpoint":"ve","visionModel":"vm"}})");
    EXPECT_EQ(load_ai_config(), AiConfig{});
    write_config_text(R"({"ai":{"model":"m","visionEndpoint":"ve","visionModel":"vm"}})");
    EXPECT_EQ(load_ai_config(), AiConfig{});
}

TEST_F(AiConfigTest, AnyMemberOfTheWrongTypeDiscardsTheWholeObject) {
    // The last case separates null from absent: leaving out visionEndpoint is allowed, but a null
    // visionModel still discards the endpoint and model beside it.
    for (auto const* text : {
             R"({"ai":{"endpoint":null,"model":"m","visionEndpoint":"ve","visionModel":"vm"}})",
             R"({"ai":{"endpoint":"e","model":7,"visionEndpoint":"ve","visionModel":"vm"}})",
             R"({"ai":{"endpoint":"e","model":"m","visionEndpoint":false,"visionModel":"vm"}})",
             R"({"ai":{"endpoint":"e","model":"m","visionEndpoint":"ve","visionModel":{}}})",
             R"({"ai":{"endpoint":"e","model":"m","visionModel":null}})",
         }) {
        write_config_text(text);
        EXPECT_EQ(load_ai_config(), AiConfig{}) << text;
    }
}

TEST_F(AiConfigTest, OtherMembersAreIgnored) {
    // The number in apiKey does no harm, because types are checked only for the four known
    // members.
    write_config_text(R"({"ai":{"endpoint":"e","model":"m","apiKey":5,"extra":{"a":1}},)"
                      R"("dataRoot":"/somewhere"})");
    EXPECT_EQ(load_ai_config(), (AiConfig{"e", "m", "", ""}));
}

TEST_F(AiConfigTest, TheFileIsReadAnewOnEveryCall) {
    write_config_text(R"({"ai":{"endpoint":"first","model":"m"}})");
    EXPECT_EQ(load_ai_config().endpoint, "first");
    write_config_text(R"({"ai":{"endpoint":"second","model":"m"}})");
    EXPECT_EQ(load_ai_config().endpoint, "second");
    // Once the file is gone the values are empty again; the last ones read are not kept.
    std::filesystem::remove(app_data() / "config.json");
    EXPECT_EQ(load_ai_config(), AiConfig{});
}

TEST_F(AiConfigTest, ToJsonKeepsThePartsOrder) {
    AiConfig const config{"http://127.0.0.1:8080", "qwen", "http://127.0.0.1:8081", "llava"};
    EXPECT_EQ(ai::to_json(config).dump(),
              R"({"endpoint":"http://127.0.0.1:8080","model":"qwen",)"
              R"("visionEndpoint":"http://127.0.0.1:8081","visionModel":"llava"})");
    // Unset values are written as empty strings, so the four keys are present in both outputs.
    EXPECT_EQ(ai::to_json(AiConfig{}).dump(),
              R"({"endpoint":"","model":"","visionEndpoint":"","visionModel":""})");
}

} // namespace
} // namespace quietpad
