#pragma once
// The mode pages as the game ships them: the editor builder file of the
// runnable tree, and its controls' parameters as the pages see them.
#include <string>
#include "base/MemoryStream.h"
#include "editor/EdyBuilder.h"

namespace KIV {

// A control parameter as the page sees it: the JavaScript string literal the
// builder file keeps, decoded.
inline std::string DecodeJsText(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return literal;
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        char c = literal[i];
        if (c != '\\' || i + 2 >= literal.size()) {
            out += c;
            continue;
        }
        c = literal[++i];
        if (c == 'n') out += '\n';
        else if (c == 't') out += '\t';
        else if (c == 'u' && i + 4 < literal.size()) {
            const unsigned code = std::stoul(literal.substr(i + 1, 4), nullptr, 16);
            i += 4;
            if (code < 0x80) out += char(code);
            else if (code < 0x800) out += {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
            else out += {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
        } else out += c;
    }
    return out;
}

// The named parameter of the control, decoded; empty when it has none.
inline std::string ControlParameter(const EdyControl& control, const std::string& name)
{
    for (size_t k = 0; k < control.mNames.size() && k < control.mValues.size(); ++k)
        if (control.mNames[k] == name) return DecodeJsText(control.mValues[k]);
    return "";
}

// The mode pages as the run tree ships them; false when the file is missing.
inline bool LoadShippedPages(const std::string& runTree, EdyBuilder& builder)
{
    MemoryStream file;
    if (!file.LoadFromFile(runTree + "/Editor/kiv_editor_builder.kiv")) return false;
    builder.Read(file);
    return builder.GetPageCount() == EdyBuilder::kPageCount;
}

// The snippet a shipped control runs for the named parameter ("lua on click",
// "lua onchange", ...), decoded; "" when the page has no such control.
inline std::string GetShippedSnippet(const EdyBuilder& builder, int32_t page, const std::string& id,
                                     const std::string& parameter)
{
    const EdyPage* p = builder.GetPage(page);
    if (!p) return "";
    for (const auto& control : p->mControls)
        if (!control->mValues.empty() && DecodeJsText(control->mValues[0]) == id)
            return ControlParameter(*control, parameter);
    return "";
}

#ifdef KIV_RUNTREE_DIR
inline bool ReadShippedBuilder(EdyBuilder& builder)
{
    MemoryStream file;
    if (!file.LoadFromFile(std::string(KIV_RUNTREE_DIR) + "/Editor/kiv_editor_builder.kiv")) return false;
    builder.Read(file);
    return true;
}
#endif

} // namespace KIV
