/*
 * Builds the JavaScript statements the game queues for its pages, one call text per function, such
 * as update_label('id','value');. Values that land inside a quoted JavaScript string are escaped
 * with EscapeJsString or percent-encoded with PercentEncodeText. Numbers go through JsNumberText
 * and colour channels through IntToText. Ids, list items, prefixes and page scripts are inserted
 * exactly as given, so callers must pass text that is already valid there.
 */
#include "editor/PageCalls.h"
#include "base/TextFormat.h"

namespace KIV {

std::string BoolToJsText(bool value) { return value ? "true" : "false"; }

std::string EscapeJsString(const std::string& text)
{
    // These are the digits for the \x escapes of control bytes.
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Escapes only lengthen the text, so the reserve is the input plus some headroom.
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        // A backslash goes before quotes, backslash and slash; the escaped slash keeps a text such
        // as </script> from closing a script element.
        case '\'': case '"': case '\\': case '/':
            out += '\\';
            out += static_cast<char>(c);
            continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        // Other control bytes and DEL become two hex digits, so a tab (0x09) gives \x09.
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            continue;
        }
        // U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // Both characters end a line inside an older JavaScript string literal. The += 2, with
            // the loop's ++i, consumes all three bytes.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        // Every other byte, including the rest of any UTF-8 sequence, passes through unchanged.
        out += static_cast<char>(c);
    }
    return out;
}

std::string JsNumberText(float value) { return FloatToText(4, value, false); }

namespace PageCalls {

namespace {
std::string Quoted(const std::string& text) { return "'" + text + "'"; }
// The value goes inside single quotes as given, so callers escape or encode it first.
// Call("update_radio", "m", "3") gives update_radio('m','3');.
std::string Call(const char* name, const std::string& id, const std::string& quotedValue)
{
    return std::string(name) + "('" + id + "','" + quotedValue + "');";
}
std::string Int(int32_t v) { return IntToText(v); }
std::string Pair(const std::string& a, const std::string& b) { return a + "," + b; }
std::string Range(const std::string& a, const std::string& b) { return a + ".." + b; }
} // namespace

// The boolean arrives as the quoted string 'true' or 'false', not as a JavaScript boolean.
std::string UpdateCheckbox(const std::string& id, bool value) { return Call("update_checkbox", id, BoolToJsText(value)); }
std::string UpdateRadio(const std::string& id, int32_t value) { return Call("update_radio", id, Int(value)); }
std::string UpdateSlider(const std::string& id, float value) { return Call("update_slider", id, JsNumberText(value)); }
std::string UpdateNumber(const std::string& id, float value) { return Call("update_number", id, JsNumberText(value)); }
std::string UpdateTextbox(const std::string& id, const std::string& text)
{
    // Textbox, Lua box, subject, texture file and library name texts are percent-encoded rather
    // than escaped.
    return Call("update_textbox", id, PercentEncodeText(text));
}
std::string UpdateButton(const std::string& id, const std::string& text)
{
    return Call("update_button", id, EscapeJsString(text));
}
std::string UpdateButtonVisibility(const std::string& id, bool shown)
{
    // Visibility chooses between two page functions rather than passing a flag.
    return std::string(shown ? "enable_button('" : "disable_button('") + id + "');";
}
std::string UpdateTexture(const std::string& id, const std::string& file, VectorI size)
{
    // The size follows the quoted file as two bare numbers.
    return "update_texture('" + id + "','" + PercentEncodeText(file) + "'," + Int(size.mX) + "," + Int(size.mY) + ");";
}
std::string UpdateLuaBox(const std::string& id, const std::string& text)
{
    return Call("update_luabox", id, PercentEncodeText(text));
}

std::string UpdateBlockSubject(const std::string& id, const std::string& note)
{
    return Call("update_block_subject", id, PercentEncodeText(note));
}
std::string UpdateListBox(const std::string& id, const std::string& items, int32_t selected)
{
    // Items go in unquoted and unescaped, so the caller supplies a complete JavaScript expression.
    return "update_listbox('" + id + "'," + items + "," + Int(selected) + ");";
}
std::string UpdateColor(const std::string& id, const ColorRGB& c)
{
    // Each channel is a quoted decimal string: channels 255, 128, 0 give
    // update_color('id','255','128','0');.
    return "update_color('" + id + "'," + Quoted(Int(c.mRed)) + "," + Quoted(Int(c.mGreen)) + "," +
           Quoted(Int(c.mBlue)) + ");";
}
std::string RefreshColor(const ColorRGBA& c)
{
    return "refresh_color(" + Quoted(Int(c.mRed)) + "," + Quoted(Int(c.mGreen)) + "," + Quoted(Int(c.mBlue)) + "," +
           Quoted(Int(c.mAlpha)) + ");";
}
std::string PickColorStart(const std::string& id, const ColorRGBA& c, const std::string& a, const std::string& b,
                           const std::string& d)
{
    // After the four channels come three texts, each escaped and then quoted.
    return "pick_color_start_rgba('" + id + "'," + Quoted(Int(c.mRed)) + "," + Quoted(Int(c.mGreen)) + "," +
           Quoted(Int(c.mBlue)) + "," + Quoted(Int(c.mAlpha)) + "," + Quoted(EscapeJsString(a)) + "," +
           Quoted(EscapeJsString(b)) + "," + Quoted(EscapeJsString(d)) + ");";
}
std::string PickColorStart(const std::string& id, const ColorRGB& c, const std::string& a, const std::string& b,
                           const std::string& d)
{
    return "pick_color_start_rgb('" + id + "'," + Quoted(Int(c.mRed)) + "," + Quoted(Int(c.mGreen)) + "," +
           Quoted(Int(c.mBlue)) + "," + Quoted(EscapeJsString(a)) + "," + Quoted(EscapeJsString(b)) + "," +
           Quoted(EscapeJsString(d)) + ");";
}
std::string SelectInLibrary(const std::string& prefix, const std::string& what, const std::string& name)
{
    // The prefix and what are joined raw into the function name: prefix "" and what "texture" call
    // select_texture.
    return prefix + "select_" + what + "('" + PercentEncodeText(name) + "');";
}
std::string WriteLuaResult(const std::string& value) { return "write_lua_result('" + EscapeJsString(value) + "');"; }
// The page script is passed as a raw argument expression.
std::string ReloadEdyPage(const std::string& pageScript) { return "reload_edy_page(" + pageScript + ");"; }
std::string ConfirmForced(const std::string& question, const std::string& snippet)
{
    // Both texts are escaped because each sits in its own single-quoted string.
    return "kiv_confirm_forced('" + EscapeJsString(question) + "','" + EscapeJsString(snippet) + "');";
}

// A boolean label reads Yes or No, unlike UpdateCheckbox's true or false.
std::string UpdateLabel(const std::string& id, bool value) { return Call("update_label", id, value ? "Yes" : "No"); }
std::string UpdateLabel(const std::string& id, const std::string& text)
{
    return Call("update_label", id, EscapeJsString(text));
}
std::string UpdateLabel(const std::string& id, float value) { return Call("update_label", id, JsNumberText(value)); }
std::string UpdateLabel(const std::string& id, const VectorF& v)
{
    return Call("update_label", id, Pair(JsNumberText(v.mX), JsNumberText(v.mY)));
}
std::string UpdateLabel(const std::string& id, const VectorI& v)
{
    return Call("update_label", id, Pair(Int(v.mX), Int(v.mY)));
}
std::string UpdateLabel(const std::string& id, const ColorRGB& c)
{
    // Colour labels join their channels with commas inside one quoted string, where update_color
    // passes separate arguments.
    return Call("update_label", id, Int(c.mRed) + "," + Int(c.mGreen) + "," + Int(c.mBlue));
}
std::string UpdateLabel(const std::string& id, const ColorRGBA& c)
{
    return Call("update_label", id, Int(c.mRed) + "," + Int(c.mGreen) + "," + Int(c.mBlue) + "," + Int(c.mAlpha));
}
std::string UpdateLabel(const std::string& id, const ColorRGBAF& c)
{
    return Call("update_label", id,
                JsNumberText(c.mRed) + "," + JsNumberText(c.mGreen) + "," + JsNumberText(c.mBlue) + "," +
                    JsNumberText(c.mAlpha));
}
std::string UpdateLabel(const std::string& id, const IntervalI& v)
{
    return Call("update_label", id, Range(Int(v.mMinValue), Int(v.mMaxValue)));
}
std::string UpdateLabel(const std::string& id, const IntervalF& v)
{
    return Call("update_label", id, Range(JsNumberText(v.mMinValue), JsNumberText(v.mMaxValue)));
}
std::string UpdateLabel(const std::string& id, const Line& l)
{
    return Call("update_label", id,
                Range(Pair(JsNumberText(l.x1), JsNumberText(l.y1)), Pair(JsNumberText(l.x2), JsNumberText(l.y2))));
}
std::string UpdateLabel(const std::string& id, const RectI& r)
{
    // Pairs join with a comma and ranges with two dots, so corners (0,0) and (10,20) give
    // '0,0..10,20'.
    return Call("update_label", id, Range(Pair(Int(r.mP1.mX), Int(r.mP1.mY)), Pair(Int(r.mP2.mX), Int(r.mP2.mY))));
}
std::string UpdateLabel(const std::string& id, const RectF& r)
{
    return Call("update_label", id,
                Range(Pair(JsNumberText(r.x1), JsNumberText(r.y1)), Pair(JsNumberText(r.x2), JsNumberText(r.y2))));
}
std::string UpdateLabel(const std::string& id, const Timex& t)
{
    // The time reads seconds, a slash, then milliseconds: 3 and 250 give '3/250'.
    return Call("update_label", id, Int(t.mSeconds) + "/" + Int(t.mMilliseconds));
}

} // namespace PageCalls
} // namespace KIV
