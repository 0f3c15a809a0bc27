/*
 * Turns JSON text into values and back, with parser exceptions converted to failed Results and
 * ill-formed UTF-8 replaced on output, where the library's default would throw.
 */
#include "platform/json.h"

namespace quietpad {

Result<Json> parse_json(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        return fail(e.what());
    }
}

std::string pretty_json(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string compact_json(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

} // namespace quietpad
