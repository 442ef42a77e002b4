/*
 * Keeps the scene's editable list of default materials with its selection and in-use index,
 * answers the name and index lookups toys make, and carries one material's record through an
 * in-memory clipboard onto another. Write and Read give the whole list one stream layout, and Load
 * and Save wrap them with file access. They report failures as notices and a false result. Read
 * empties the list before it starts, so a damaged file leaves exactly the materials appended up to
 * the point of damage, and Load counts those in its notice.
 */
#include "physics/materials/DefaultMaterials.h"
#include <cerrno>
#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/TextFormat.h"
#include "physics/materials/InsertAfterSelection.h"
#include "physics/toys/Toy.h"

// The scene's default materials: the list the editor works on, the materials
// file (u8 version, i32 count, the records, i32 selected) and the clipboard.

namespace KIV {

namespace {

// The shortest whole material record: no decals, no templates, and a break
// block of a version without its list.
constexpr int32_t kMinMaterialRecordBytes = 36 + 1 + 1 + 32 + 2 * (1 + 32) + 3;

} // namespace

// The new material goes in after the current selection, by the same helper the material families
// use for their templates.
void DefaultMaterials::AddDefaultMaterial() { InsertAfterSelection(mList); }

void DefaultMaterials::DelDefaultMaterial()
{
    const int32_t selected = mList.GetSelectedIndex();
    // An index outside the list, including -1 for no selection, deletes nothing.
    if (selected >= 0 && selected < mList.Count()) mList.DeleteAt(selected);
}

std::string DefaultMaterials::GetDefaultMaterialsListArray() const
{
    std::string text = "[";
    for (const Material* m : mList) AppendJsArrayItem(text, m->GetName());
    CloseJsArrayText(text);
    return text;
}

int32_t DefaultMaterials::GetDefaultMaterialIndexByName(const FastName& name) const
{
    // A null name and an unknown name both fall back to index 0, so a caller always gets an index.
    // It is valid whenever the list is not empty.
    if (name.IsNull()) return 0;
    for (int32_t i = 0; i < mList.Count(); ++i)
        if (mList[i]->mName == name) return i;
    return 0;
}

FastName DefaultMaterials::GetDefaultMaterialNameByIndex(int32_t i) const
{
    // An out-of-range index gives a null FastName rather than failing.
    return i >= 0 && i < mList.Count() ? mList[i]->mName : FastName();
}

void DefaultMaterials::SelectDefaultMaterial(int32_t i)
{
    // An out-of-range index leaves the selection as it was, but mInUse is still set to it. For
    // example, asking for 7 in a three-item list re-marks the current selection as in use.
    if (i >= 0 && i < mList.Count()) mList.SetSelectedIndex(i);
    mInUse = mList.GetSelectedIndex();
}

Material* DefaultMaterials::GetEdited(Toy* selectedToy) const
{
    // A default material being edited wins over the selected toy's own material.
    if (IsDefaultMaterialInUse()) return mList.GetSelected();
    // A toy that uses a default material has nothing of its own to edit, so it gives null here.
    if (selectedToy && !selectedToy->GetUseDefaultMaterial()) return selectedToy->mOwnMaterial;
    return nullptr;
}

std::string DefaultMaterials::GetEditedWhere(Toy* selectedToy, bool robotBuilderPick) const
{
    // These texts are shown to the user and match the three cases of GetEdited.
    if (IsDefaultMaterialInUse()) return "one of default materials";
    if (selectedToy && !selectedToy->GetUseDefaultMaterial() && selectedToy->mOwnMaterial)
        return robotBuilderPick ? "material of obj. in robot builder" : "material of obj. in simulation";
    return "! NULL MATERIAL !";
}

void DefaultMaterials::CopyMaterial(const Material* material)
{
    if (!material) return;
    mClipboard.Clear();
    mClipboard.SetGrowStep(1024);
    material->Write(mClipboard);
}

void DefaultMaterials::PasteMaterial(Material* target)
{
    // An empty clipboard, from no copy yet, leaves the target untouched.
    if (!target || mClipboard.GetSize() < 1) return;
    // Rewinding first lets the same clipboard be pasted any number of times.
    mClipboard.SetPosition(0);
    // The target keeps its own name whatever the copied record holds, so a paste never makes two
    // list entries share a name.
    const FastName name = target->mName;
    target->Read(mClipboard);
    target->mName = name;
}

Material* DefaultMaterials::FindForName(const FastName& name) const
{
    // With the fallback to index 0, a name not in the list resolves to the first material. Only an
    // empty list gives null.
    return mList.Count() > 0 ? mList[GetDefaultMaterialIndexByName(name)] : nullptr;
}

bool DefaultMaterials::Write(MemoryStream& stream) const
{
    // Each write after the first failure is skipped through the ok chain, and the result is false.
    bool ok = stream.WriteByte(kFileVersion) && stream.WriteInt(mList.Count());
    for (const Material* m : mList) ok = ok && m->Write(stream);
    return ok && stream.WriteInt(mList.GetSelectedIndex());
}

bool DefaultMaterials::Read(MemoryStream& stream)
{
    mList.DeleteAll();
    bool damaged = false;
    uint8_t version = 0;
    stream.ReadByte(version);  // one version so far; its value is not examined
    // The shortest record size is handed over with the damaged flag, so the count can be weighed
    // against what a record needs.
    const int32_t count = ReadCheckedCount(stream, kMinMaterialRecordBytes, damaged);
    for (int32_t i = 0; i < count; ++i) {
        Material* m = mList.AppendNew();
        // An allocation failure stops at once, with the list holding what was read so far.
        if (!m) return false;
        // A bad record marks damage but the loop goes on, so later records are still attempted.
        if (!m->Read(stream)) damaged = true;
    }
    int32_t selected = 0;
    // A stored selection is kept only when it lies in [0, count). A missing or out-of-range one
    // leaves the selection the new list has.
    if (stream.ReadInt(selected) && selected >= 0 && selected < count) mList.SetSelectedIndex(selected);
    return !damaged && !stream.HasReadPastEnd();
}

bool DefaultMaterials::Load(const std::string& path)
{
    MemoryStream stream;
    // A file that cannot be loaded changes nothing, because Read, which clears the list, is never
    // reached.
    if (!stream.LoadFromFile(path)) {
        ReportNotice("Materials " + ShownPath(path, GetDataRootDirectory()) + " could not be loaded: " +
                     stream.GetFailReason() +
                     "; the default materials stay as they were");
        return false;
    }
    if (Read(stream)) return true;
    const int32_t read = mList.Count();
    ReportNotice("Materials " + ShownPath(path, GetDataRootDirectory()) + " are damaged: " + IntToText(read) +
                 (read == 1 ? " material was read" : " materials were read") + " as far as the file goes");
    return false;
}

bool DefaultMaterials::Save(const std::string& path) const
{
    MemoryStream stream;
    // This stays the reason only when Write fails, since the stream grows in memory. The other two
    // failures set their own reason.
    std::string reason = "out of memory";
    bool ok = Write(stream);
    if (ok && !CreateFolders(GetPathDirectory(path))) {
        // errno is read straight after CreateFolders, before anything else can overwrite it.
        reason = DescribeOsError(errno);
        ok = false;
    } else if (ok && !SaveStreamWithBackup(stream, path)) {
        reason = stream.GetFailReason();
        ok = false;
    }
    if (!ok) ReportNotice("Materials " + ShownPath(path, GetDataRootDirectory()) + " could not be saved: " + reason);
    return ok;
}

} // namespace KIV
