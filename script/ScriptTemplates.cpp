/*
 * Turns users' Build and Update texts into Lua functions kept per binding, declares each scripted
 * object as Lua globals, and calls or removes them through the script host. The constructor fills
 * the template table. DeclareObject must come before any Define or Call on a slot, because it
 * finds or creates the binding that objects of the same kind and preset share. Calls go through
 * the host's cache of repeated texts, so ForgetObject releases those compiled chunks. It also
 * deletes a binding made for an unnamed object once that binding's object count falls to zero.
 * gCurrentScriptObject carries the declared handle into the chunk that declares the object.
 */
#include "script/ScriptTemplates.h"
#include "script/ScriptHost.h"

namespace KIV {

int32_t gCurrentScriptObject = 0;
ScriptTemplates* gScriptTemplates = nullptr;

ScriptTemplates::ScriptTemplates(ScriptHost& host) : mHost(host)
{
    // The global is set before the rows are added and reset to null if the list cannot grow, so it
    // points here only when every row was appended.
    gScriptTemplates = this;
    struct Row {
        const char* kind;
        const char* build;
        const char* update;
    };
    const Row rows[] = {
        {"Robot", ".Build = function(robot,mobj)", ".Update = function(robot,mobj)"},
        {"Joint", ".Build = function(joint,mobj)", ".Update = function(joint,mobj)"},
    };
    for (const Row& row : rows) {
        ScriptTemplate* entry = mTemplates.AppendNew();
        if (!entry) {
            gScriptTemplates = nullptr;
            return;
        }
        *entry = {row.kind, row.build, row.update};
    }
}

ScriptTemplate* ScriptTemplates::FindScriptTemplate(const std::string& kind) const
{
    // The search runs from the end, so if a kind appears twice the newer template wins.
    for (int32_t i = mTemplates.Count() - 1; i >= 0; --i)
        if (mTemplates[i]->mKind == kind) return mTemplates[i];
    return nullptr;
}

std::string ScriptTemplates::MakeAutoPresetName()
{
    // The counter is post-incremented, so the first name is "AutoPreset 0".
    return "AutoPreset " + std::to_string(mAutoPresetCounter++);
}

ScriptBinding* ScriptTemplates::FindOrCreateScriptBinding(const std::string& kind, const std::string& preset)
{
    // Bindings are searched from the newest. A binding returned undeclared keeps empty kind and
    // preset, so only a later call with empty strings finds it again.
    for (int32_t i = mBindings.Count() - 1; i >= 0; --i)
        if (mBindings[i]->mKind == kind && mBindings[i]->mPreset == preset) return mBindings[i];
    ScriptBinding* binding = mBindings.AppendNew();
    // A binding for an empty kind or preset, or for an unknown kind (260), comes back undeclared,
    // and Define does nothing with it.
    if (!binding || kind.empty() || preset.empty()) return binding;
    binding->mTemplate = FindScriptTemplate(kind);
    if (!binding->mTemplate) return binding;
    binding->mKind = kind;
    binding->mPreset = preset;
    // For example, kind "Robot" and the host's first pre name give "Robots.Pre1".
    binding->mTableName = kind + "s." + mHost.MakePreScriptName();
    // The kind's table is made only when missing, so the entries of earlier bindings and objects
    // in it survive. Not clearing the stack leaves this run's values for the caller to collect.
    mHost.RunScriptText("if not " + kind + "s then " + kind + "s = {} end;" + binding->mTableName + " = {}", false);
    binding->mDeclared = true;
    return binding;
}

void ScriptTemplates::DeclareObject(ObjectScript& slot, int32_t handle, const std::string& kind,
                                    const std::string& preset)
{
    // The guard keeps a second declare from making a second Lua entry or counting the object twice
    // in its binding.
    if (slot.mDeclared || handle == 0 || kind.empty()) return;
    slot.mTemplate = FindScriptTemplate(kind);
    if (!slot.mTemplate) return;
    slot.mKind = kind;
    slot.mHandle = handle;
    // This is set before the chunk runs, so GetCurrentlyScriptedObject inside it yields this
    // object's handle.
    gCurrentScriptObject = handle;
    slot.mObjectName = kind + "s." + mHost.MakeObjScriptName();
    // For example, "Robots.Obj1" holds the object and "Robots.Obj1lua" its state table.
    slot.mStateName = slot.mObjectName + "lua";
    mHost.RunScriptText("if not " + kind + "s then " + kind + "s = {} end;" + slot.mObjectName + " = To" + kind +
                            "(GetCurrentlyScriptedObject());" + slot.mStateName + " = {};",
                        false);
    // An empty preset gets a fresh auto name, so the object gets a binding no other object shares.
    // mAutoPreset then marks that binding to go with its last object.
    slot.mPreset = preset.empty() ? MakeAutoPresetName() : preset;
    slot.mBinding = FindOrCreateScriptBinding(kind, slot.mPreset);
    if (slot.mBinding) {
        if (preset.empty()) slot.mBinding->mAutoPreset = true;
        ++slot.mBinding->mObjectCount;
    }
    slot.mDeclared = true;
}

void ScriptTemplates::Define(ScriptBinding& binding, const std::string& text, const std::string& header,
                             const char* function)
{
    if (!binding.mDeclared) return;
    // Assigning nil makes the "if" in CallText skip the call, so an empty text is never an error.
    if (text.empty())
        mHost.RunScriptText(binding.mTableName + "." + function + " = nil;", false);
    else
        mHost.RunScriptText(binding.mTableName + header + " " + text + " \n end;", false);
}

void ScriptTemplates::DefineBuild(ScriptBinding& binding)
{
    // mTemplate is null only for an unknown kind, whose binding is undeclared anyway.
    if (binding.mTemplate) Define(binding, binding.mBuildText, binding.mTemplate->mBuildHeader, "Build");
}

void ScriptTemplates::DefineUpdate(ScriptBinding& binding)
{
    if (binding.mTemplate) Define(binding, binding.mUpdateText, binding.mTemplate->mUpdateHeader, "Update");
}

std::string ScriptTemplates::CallText(const ObjectScript& slot, const char* function)
{
    const std::string& table = slot.mBinding->mTableName;
    // For example: "if Robots.Pre1.Update then Robots.Pre1.Update(Robots.Obj1,Robots.Obj1lua)
    // end;". The text is the same at every step for one object and function.
    return "if " + table + "." + function + " then " + table + "." + function + "(" + slot.mObjectName + "," +
           slot.mStateName + ") end;";
}

void ScriptTemplates::Call(const ObjectScript& slot, const char* function)
{
    // mBinding is null when FindOrCreateScriptBinding could not grow its list.
    if (!slot.mDeclared || !slot.mBinding) return;
    // The same text every step: the host keeps it compiled.
    mHost.RunRepeatedScriptText(CallText(slot, function));
}

void ScriptTemplates::ForgetObject(ObjectScript& slot)
{
    if (!slot.mDeclared) return;
    // Clearing the globals lets Lua collect the object and its state table. ClearScriptStack then
    // drops whatever this run left on the stack.
    mHost.RunScriptText(slot.mObjectName + " = nil; " + slot.mStateName + " = nil;", false);
    mHost.ClearScriptStack();
    if (slot.mBinding) {
        // These texts must equal the ones Call ran for the host to find the cached chunks. They
        // are built before the slot is reset, because CallText reads the slot's names.
        mHost.ForgetRepeatedScriptText(CallText(slot, "Build"));
        mHost.ForgetRepeatedScriptText(CallText(slot, "Update"));
        // A binding with a named preset outlives its last object, so a later object with that
        // preset reuses it. Only auto-preset bindings are deleted here.
        if (--slot.mBinding->mObjectCount <= 0 && slot.mBinding->mAutoPreset) DeleteBinding(slot.mBinding);
    }
    // The reset leaves the slot undeclared, so DeclareObject may declare it again.
    slot = ObjectScript();
}

void ScriptTemplates::DeleteBinding(ScriptBinding* binding)
{
    if (binding->mDeclared) {
        mHost.RunScriptText(binding->mTableName + " = nil;", false);
        mHost.ClearScriptStack();
    }
    mBindings.DeleteAt(mBindings.IndexOf(binding));
}

void ScriptTemplates::CallBuild(const ObjectScript& slot)
{
    Call(slot, "Build");
}

void ScriptTemplates::CallUpdate(const ObjectScript& slot)
{
    Call(slot, "Update");
}

std::string GetBuildScriptText(const ObjectScript& slot)
{
    return slot.mBinding ? slot.mBinding->mBuildText : std::string();
}

} // namespace KIV
