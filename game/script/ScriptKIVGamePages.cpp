/*
 * Adds the game object's page, library, color-picker, console and robot-definition methods to the
 * KIVGame class_ passed in. Most control updates go through QueueCall's Run, one instantiation per
 * page call, so each such script name maps to one function in PageCalls. The other bindings are
 * PageMethods functions bound by address. A name registered more than once becomes a luabind
 * overload, told apart by the number and types of the script's arguments.
 */
#include <luabind/luabind.hpp>
#include "game/pages/PageMethods.h"
#include "game/script/ScriptKIVGamePages.h"

namespace KIV {

// Takes the class_ by reference and returns nothing, so the definitions land on the object that
// ScriptScopeKIVGame goes on to return; it must run before that return.
void DefineKIVGamePageMethods(luabind::class_<KIVGame>& c)
{
    using namespace PageMethods;
    using Id = const std::string&;
    namespace P = PageCalls;
    // EdyUpdateTextbox and EdyUpdateStringBox both instantiate QueueCall with UpdateTextbox, so
    // the two names do the same thing. Each static_cast in the label list picks one UpdateLabel
    // overload by its full signature, because an overloaded name has no single address to give a
    // template argument. Each EdyLoadRobotDef binding is made twice: a function pointer drops
    // default arguments, so a captureless lambda, turned into a function pointer by unary plus,
    // gives scripts the shorter form in which the remaining parameters take their defaults.
    c.def("UnEscapeString", &UnEscapeString)
        .def("ShowHideRobotEditor", &ShowHideRobotEditor)
        .def("ShowHideRobotLibrary", &ShowHideRobotLibrary)
        .def("ShowHideTextureLibrary", &ShowHideTextureLibrary)
        .def("GetEdyBuilder", &GetEdyBuilder)
        .def("EdyUpdateCheckbox", &QueueCall<&P::UpdateCheckbox>::Run)
        .def("EdyUpdateRadio", &QueueCall<&P::UpdateRadio>::Run)
        .def("EdyUpdateSlider", &QueueCall<&P::UpdateSlider>::Run)
        .def("EdyUpdateNumber", &QueueCall<&P::UpdateNumber>::Run)
        .def("EdyUpdateTextbox", &QueueCall<&P::UpdateTextbox>::Run)
        .def("EdyUpdateStringBox", &QueueCall<&P::UpdateTextbox>::Run)
        .def("EdyUpdateButton", &QueueCall<&P::UpdateButton>::Run)
        .def("EdyUpdateButtonVisibility", &QueueCall<&P::UpdateButtonVisibility>::Run)
        .def("EdyUpdateTexture", &EdyUpdateTexture)
        .def("EdyUpdateTexture", &EdyUpdateTextureSized)
        .def("EdyUpdateLuaBox", &QueueCall<&P::UpdateLuaBox>::Run)
        .def("EdyUpdateListBox", &QueueCall<&P::UpdateListBox>::Run)
        .def("EdyUpdateColor", &EdyUpdateColor)
        .def("EdyUpdateColor", &EdyUpdateColorRGB)
        .def("SaveColorPickerTableColor", &SaveColorPickerTableColor)
        .def("GetColorPickerTableColors", &GetColorPickerTableColors)
        .def("ColorPickStart", &ColorPickStart)
        .def("ColorPickStart", &ColorPickStartRGB)
        .def("HideColorPicker", &HideColorPicker)
        .def("EdyRefreshColorPickerColor", &EdyRefreshColorPickerColor)
        .def("EdyRefreshColorPickerColor", &EdyRefreshColorPickerColorRGB)
        .def("EdyUpdateLuaResWindow", &EdyUpdateLuaResWindow)
        .def("ShowLuaConsole", &ShowLuaConsole)
        // The fourteen label overloads, one per value type a label shows; a boolean and a number
        // reach different ones. ColorRGBAF, Line, RectF and Timex are no classes of the script
        // API, so no script value matches those four: they are there all the same.
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, bool)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, Id)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, float)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const VectorF&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const VectorI&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const ColorRGB&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const ColorRGBA&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const ColorRGBAF&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const IntervalI&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const IntervalF&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const Line&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const RectI&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const RectF&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateLabel", &QueueCall<static_cast<std::string (*)(Id, const Timex&)>(&P::UpdateLabel)>::Run)
        .def("EdyUpdateTextureLib", &EdyUpdateTextureLib)
        .def("EdyReloadTextureLib", &EdyReloadTextureLib)
        .def("EdySelectTexture", &EdySelectTexture)
        .def("EdyUpdateRobotLib", &EdyUpdateRobotLib)
        .def("EdyReloadRobotLib", &EdyReloadRobotLib)
        .def("EdyDeleteSelectedRobotDef", &EdyDeleteSelectedRobotDef)
        .def("EdySelectRobotInLib", &EdySelectRobotInLib)
        .def("EdyLoadRobotDef", +[](KIVGame& g, Id file) { EdyLoadRobotDef(g, file); })
        .def("EdyLoadRobotDef", &EdyLoadRobotDef)
        .def("EdyLoadRobotDefPrevVersionSelected", +[](KIVGame& g) { EdyLoadRobotDefPrevVersionSelected(g); })
        .def("EdyLoadRobotDefPrevVersionSelected", &EdyLoadRobotDefPrevVersionSelected)
        .def("EdyLoadRobotDefCurrentVersion", +[](KIVGame& g) { EdyLoadRobotDefCurrentVersion(g); })
        .def("EdyLoadRobotDefCurrentVersion", &EdyLoadRobotDefCurrentVersion)
        .def("EdyRequestEditWhat", &EdyRequestEditWhat)
        .def("EdyBuilderRefresh", &EdyBuilderRefresh)
        .def("RequireEdyWindowRefresh", &RequireEdyWindowRefresh)
        .def("SaveEdyBuilder", &SaveEdyBuilder)
        .def("LoadEdyBuilder", &LoadEdyBuilder)
        .def("LoadWindowsLayout", &LoadWindowsLayout)
        .def("SaveWindowsLayout", &SaveWindowsLayout)
        .def("GoEditRobotToy", &GoEditRobotToy)
        .def("GoEditRobotJoint", &GoEditRobotJoint)
        .def("GoEditRobotParticles", &GoEditRobotParticles)
        .def("GoEditMaterialParticles", &GoEditMaterialParticles)
        .def("GoEditDefaultMaterial", &GoEditDefaultMaterial)
        .def("GoEditObjectMaterial", &GoEditObjectMaterial)
        .def("GetBlendersList", &PageMethods::GetBlendersList)
        .def("EdyUpdateBlockSubject", &QueueCall<&P::UpdateBlockSubject>::Run);
}

} // namespace KIV
