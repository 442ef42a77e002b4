// Writes the seed corpus of every fuzz target, one folder per target, from
// the project's own writers and from the shipped content. Run by the test
// suite before the fuzz targets; a later reader adds one function here.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "FuzzWorld.h"
#include "base/MemoryStream.h"
#include "editor/ColorPickerTable.h"
#include "editor/EdyBuilder.h"
#include "editor/WindowsLayout.h"
#include "editor/webview/pak/PakWriter.h"
#include "game/recording/Recording.h"
#include "physics/particles/ParticleSystem.h"
#include "robots/Robot.h"

using namespace KIV;
namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Copies GetSize bytes from GetData into a byte string, so a seed is exactly what the writer put
// in the stream.
Bytes StreamBytes(const MemoryStream& s) { return Bytes(reinterpret_cast<const char*>(s.GetData()), size_t(s.GetSize())); }

// Reads a whole file named in the program's backslash spelling. A missing or unreadable file gives
// an empty string, which the shipped-content callers test to skip that seed.
Bytes FileBytes(const std::string& programPath)
{
    std::ifstream in(ToOsPath(programPath), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes each seed to folder/target/name. A bad seed clears mOk instead of stopping, so main still
// runs every seed function and only returns 1 at the end.
class Corpus {
public:
    explicit Corpus(fs::path folder) : mFolder(std::move(folder)) {}
    void Add(const std::string& target, const std::string& name, const Bytes& bytes)
    {
        // An empty seed means a writer produced nothing. It is reported and fails the run, but the
        // seeds after it are still written.
        if (bytes.empty()) {
            std::fprintf(stderr, "fuzz_seeds: seed %s/%s is empty\n", target.c_str(), name.c_str());
            mOk = false;
            return;
        }
        // The target folder is made on every call; this does nothing once it exists. A repeated
        // name within a target overwrites the earlier seed.
        fs::create_directories(mFolder / target);
        std::ofstream(mFolder / target / name, std::ios::binary) << bytes;
    }
    bool Ok() const { return mOk; }

private:
    fs::path mFolder;
    bool mOk = true;
};

// Terrain objects on both pictures, one of them bent and tinted, on three layers.
void FillScene(Fuzz::FuzzGame& fuzz)
{
    KIVGame& game = *fuzz.mGame;
    const char* pictures[] = {Fuzz::kGroundPicture, Fuzz::kRockPicture, Fuzz::kGroundPicture};
    const int32_t layers[] = {0, -3, 2};
    // Three objects at x = -200, -50 and 100, all at y 100, on layers 0, -3 and 2. Objects 0 and 2
    // use the ground picture and object 1 the rock.
    for (int i = 0; i < 3; ++i) {
        BendObject* o = game.mTerrainObjects.AppendNew();
        o->SetTexture(*fuzz.mTextures, pictures[i]);
        o->Move(VectorF(-200.0f + 150.0f * float(i), 100.0f));
        o->SetLayer(layers[i]);
    }
    // Index 2 is the third object (ground picture, layer 2). It alone gets a dragged handle,
    // fragments and a fill colour, so its record differs from the plain ones.
    BendObject* bent = game.mTerrainObjects[2];
    bent->mFrame.ApplyHandleDrag(9, VectorF(12, -7));
    bent->SetFragments(5, 2);
    bent->SetFillColor(ColorRGBA(200, 180, 160, 255));
    game.mScenario.AddRobot("walker");
    game.mScenario.SetSelectedRobotPosition({30, -40});
    // Called after every edit and before SceneSeeds saves the scene.
    game.RebuildDerivedState();
}

void SceneSeeds(Corpus& corpus, const std::string& dataRoot, const std::string& runtree)
{
    // A fresh game over the same data root, saved with nothing added. The Scenes folder it is
    // saved to was made by MakeDataRoot.
    Fuzz::FuzzGame empty(dataRoot);
    empty.mGame->SaveScene(dataRoot + "Scenes\\empty.kis");
    corpus.Add("scene_file", "empty.kis", FileBytes(dataRoot + "Scenes\\empty.kis"));

    Fuzz::FuzzGame fuzz(dataRoot);
    FillScene(fuzz);
    fuzz.mGame->SaveScene(dataRoot + "Scenes\\three.kis");
    const Bytes three = FileBytes(dataRoot + "Scenes\\three.kis");
    corpus.Add("scene_file", "three.kis", three);
    // Cut inside the last record: loads with defaults.
    corpus.Add("scene_file", "three-cut.kis", three.substr(0, three.size() - 40));
    // A byte of value 20, then twenty more bytes, then the whole three-object scene file.
    corpus.Add("memory_stream", "scene", std::string(1, char(20)) + std::string("\x01\x01\x07\x00\x03\x07\x05\x06\x08\x02\x04\x00\x01\x01\x07\x09\x0a\x07\x03\x01", 20) + three);
    // runtree is empty when main got no second argument. Shipped seeds are also skipped when the
    // file is missing, so Add never sees an empty shipped file.
    if (!runtree.empty()) {
        const Bytes shipped = FileBytes(runtree + "Scenes\\Scene01.kis");
        if (!shipped.empty()) corpus.Add("scene_file", "shipped.kis", shipped);
    }

    // Each terrain object written alone gives one seed, object0 to object2 for the three FillScene
    // adds.
    for (int32_t i = 0; i < fuzz.mGame->mTerrainObjects.Count(); ++i) {
        MemoryStream s;
        fuzz.mGame->mTerrainObjects[i]->Write(s);
        corpus.Add("terrain_record", "object" + std::to_string(i), StreamBytes(s));
    }
}

void RecordSeeds(Corpus& corpus)
{
    // A bare game with a grid from -2000 to 2000 and no texture library or data root; round toys
    // need neither.
    KIVGame game;
    game.SetupGrid(RectF(-2000, -2000, 2000, 2000));
    Toy* a = Fuzz::AddRoundToy(game, 60.0f, VectorF(0, 0));
    // Both toys have diameter 60, so radius 30. Toy a spans x -30..30 and b spans 50..110, leaving
    // a 20-unit gap.
    Toy* b = Fuzz::AddRoundToy(game, 60.0f, VectorF(80, 0));
    // If either toy fails, no toy or joint seeds are written. No Add call is made, so the run does
    // not fail.
    if (!a || !b) return;
    MemoryStream plain;
    a->WriteState(plain);
    corpus.Add("toy_state", "plain", StreamBytes(plain));
    // The same toy is written again after these fields change, so the unusual seed differs from
    // plain in them.
    a->mDensity = 2.5f;
    a->mRestitution = 0.9f;
    a->mAllowPlasticDeform = 1;
    a->mAllowElasticDeform = 1;
    a->mBreakToyToMoreParts = 3;
    a->mAirFriction = 0.2f;
    MemoryStream unusual;
    a->WriteState(unusual);
    corpus.Add("toy_state", "unusual", StreamBytes(unusual));

    Joint* joint = game.CreateJoint(game.mJoints, "seed", a, VectorF(30, 0), b, VectorF(-30, 0), nullptr);
    // A refused joint leaves only the two toy seeds.
    if (!joint) return;
    MemoryStream j1;
    joint->WriteState(j1);
    corpus.Add("joint_state", "plain", StreamBytes(j1));
    // As with the toy, one joint is written before and after the motor, spring, gear and break
    // values change.
    joint->mMotorEnabled = 1;
    joint->mMotorPower = 4000.0f;
    joint->mMotorMaxSpeed = 3.0f;
    joint->mSpringPower = 200.0f;
    joint->mSpringAngle = 0.5f;
    joint->mGearRatio = -2.0f;
    joint->mBreakJointMinForce = 1.0e5f;
    MemoryStream j2;
    joint->WriteState(j2);
    corpus.Add("joint_state", "motor", StreamBytes(j2));
}

// A small robot with a joint and poses, and particle systems of a few presets.
void RobotAndParticleSeeds(Corpus& corpus)
{
    Robot robot;
    robot.SetName("walker");
    for (const char* name : {"body", "leg"}) {
        robot.AddObject();
        robot.ObjectSetName(name);
    }
    robot.AddJoint();
    robot.JointSetObjAName("body");
    robot.JointSetObjBName("leg");
    robot.AddPose();
    robot.AddParticles();
    robot.ParticlesSetName("jet");
    robot.SetScriptOnUpdate("x%3D1");
    MemoryStream r;
    robot.WriteToStream(r);
    corpus.Add("robot_stream", "walker", StreamBytes(r));
    MemoryStream empty;
    // A default-constructed robot through the same writer gives the empty seed.
    Robot().WriteToStream(empty);
    corpus.Add("robot_stream", "empty", StreamBytes(empty));

    ParticleSystem plain;
    MemoryStream p1;
    plain.WriteProps(p1);
    corpus.Add("particle_record", "plain", StreamBytes(p1));
    // A second system with a name, a texture path and three switches on, against the all-default
    // plain one.
    ParticleSystem busy;
    busy.SetName("sparks");
    busy.SetTexture("Particles\\rock.png");
    busy.SetDoFadeAlpha(true);
    busy.SetDoAngleTracker(true);
    busy.SetAllowSleepingParticles(true);
    MemoryStream p2;
    busy.WriteProps(p2);
    corpus.Add("particle_record", "busy", StreamBytes(p2));
}

// A list of two materials, one with every list filled, and the shipped file.
void MaterialSeeds(Corpus& corpus, const std::string& runtree)
{
    DefaultMaterials list;
    // The first material is filled before the second default one is appended, so the list holds
    // one full and one plain record.
    list.AddDefaultMaterial();
    Material& m = *list.mList[0];
    m.SetName("rubber");
    m.AddDentDecal();
    m.SetDentDecalTexture(0, "Toys/decals/decal3.png");
    m.AddEntryHoleDecal();
    m.AddExitHoleDecal();
    m.AddBreakDecal();
    m.AddDentParticles();
    m.AddEntryHoleParticles();
    m.SetEntryHoleParticlesName("sparks");
    list.AddDefaultMaterial();
    MemoryStream file;
    list.Write(file);
    corpus.Add("materials_file", "two", StreamBytes(file));
    MemoryStream fresh;
    // A single material record on its own, not a list, in the same target.
    Material().Write(fresh);
    corpus.Add("materials_file", "fresh-record", StreamBytes(fresh));
    if (!runtree.empty()) {
        const Bytes shipped = FileBytes(runtree + "Scenes\\kiv_default_materials.kim");
        if (!shipped.empty()) corpus.Add("materials_file", "shipped.kim", shipped);
    }
}

// A short recording, and a pack of two small pages.
void RecordingAndPackSeeds(Corpus& corpus)
{
    // Two sync checks and three identical frames with the button held.
    SyncCheckList checks = {{100, 0x1234u, {}}, {200, 0x5678u, {}}};
    RecordedFrames frames;
    InputFrame held;
    held.mD.mIsDown = 1;
    held.mMouseWorldX = 12.5f;
    for (int i = 0; i < 3; ++i) frames.Append(held);
    MemoryStream kir;
    WriteRecording(kir, checks, frames);
    corpus.Add("recording", "three-frames", StreamBytes(kir));

    PakWriter pack;
    // Two entries of a few bytes each, so the pack's own structure makes up most of the seed.
    pack.Add("index.html", {'<', 'p', '>', 'h', 'i'});
    pack.Add("img/dot.png", {0x89, 'P', 'N', 'G'});
    const std::vector<uint8_t> built = pack.Build();
    corpus.Add("pak", "two-pages", Bytes(built.begin(), built.end()));
}

void PictureSeeds(Corpus& corpus, const std::string& dataRoot, const std::string& runtree)
{
    // The pictures MakeDataRoot wrote, read back from its Textures folder.
    const Bytes ground = FileBytes(dataRoot + "Textures\\" + Fuzz::kGroundPicture);
    corpus.Add("picture_png", "ground.png", ground);
    corpus.Add("picture_png", "rock.png", FileBytes(dataRoot + "Textures\\" + Fuzz::kRockPicture));
    // A cut inside the text chunks hung the reader the game used before.
    corpus.Add("picture_png", "cut.png", ground.substr(0, 100));
    if (!runtree.empty()) {
        const Bytes shipped = FileBytes(runtree + "Textures\\Particles\\rock.png");
        if (!shipped.empty()) corpus.Add("picture_png", "shipped-rock.png", shipped);
    }

    // A 24 by 16 picture of three bytes per pixel, 24*16*3 = 1152 bytes. Byte i holds i*37 modulo
    // 256; e.g. byte 7 holds 259 - 256 = 3.
    std::vector<uint8_t> rgb(size_t(24) * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37);
    ImageFile holder;
    const std::string jpeg = dataRoot + "photo.jpg";
    // Written into the data root, which main deletes after all seeds are made.
    SaveImageFile(holder, rgb.data(), 24, 16, false, jpeg, 0, 0);
    corpus.Add("picture_jpeg", "photo.jpg", FileBytes(jpeg));
    // This one kept the reader the game used before at full CPU for ever.
    corpus.Add("picture_jpeg", "hang.jpg", Bytes("\xff\xd8\xff\xe6\xb5\x00", 6));
}

} // namespace

// The editor's own files: a builder with controls of several types, layouts
// of the newest and the oldest version, a colour table and a cut one.
void EditorFileSeeds(Corpus& corpus)
{
    // Controls are added after SelectPage(1): two through script lines and one by type, whose
    // parameter is then set.
    EdyBuilder builder;
    builder.SelectPage(1);
    builder.MyConvert("add_slider(\"s\",1,0,10,1,\"kiv:A(1,2)\",\"\",\"hint\",\"\",true,100);");
    builder.MyConvert("add_label(\"\",\"Caption\",\"\",\"\",\"\",\"\",\"\");");
    builder.AddNewControl("javascript");
    builder.SetControlParam(0, "alert(1);");
    MemoryStream b;
    builder.Write(b);
    corpus.Add("editor_builder", "three-controls", StreamBytes(b));
    corpus.Add("editor_builder", "cut", StreamBytes(b).substr(0, 200));

    WindowsLayout layout;
    // Fields 2 and 3 of the game window get 1024 and 576.
    layout.mGameWindow[2] = 1024;
    layout.mGameWindow[3] = 576;
    layout.mRecords.resize(3);
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t f = 0; f < WindowLayoutRecord::kFieldCount; ++f) layout.mRecords[k].mFields[f] = 100 * k + 50 * f;
    layout.mRecords[1].mInOwnWindow = 1;
    MemoryStream l;
    WriteWindowsLayout(l, layout);
    corpus.Add("windows_layout", "version5", StreamBytes(l));
    // Built by hand, not by the writer: five bytes and then 32 bytes of 0x40, 37 bytes in all.
    Bytes v1 = Bytes("\x01\x02\0\0\0", 5) + Bytes(32, '\x40');
    corpus.Add("windows_layout", "version1", v1);

    ColorPickerTable table;
    MemoryStream t;
    table.Write(t);
    Bytes colours = StreamBytes(t);
    // Every byte after the first is replaced by the low eight bits of i*7, keeping the first byte
    // the writer put. E.g. byte 40 gets 280 - 256 = 24.
    for (size_t i = 1; i < colours.size(); ++i) colours[i] = char(i * 7);
    corpus.Add("color_picker_table", "full", colours);
    corpus.Add("color_picker_table", "cut", colours.substr(0, 30));
}

// argv[1] is the corpus folder; the optional argv[2] is the runnable tree holding the shipped
// content.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> [<runnable tree>]\n");
        return 2;
    }
    // Runs before any game object is made, so statistics exist and notices stay off stderr.
    Fuzz::StartProcess();
    std::string runtree;
    // Converted to the program's spelling with a trailing backslash, so runtree + "Scenes\\..."
    // names a file inside it.
    if (argc > 2) runtree = FromOsPath(argv[2]) + "\\";
    const std::string dataRoot = Fuzz::MakeDataRoot("seeds");
    // Without a temporary data root the program exits 1 before touching the corpus folder.
    if (dataRoot.empty()) return 1;
    // The corpus folder is emptied first, so it ends up holding only this run's seeds.
    fs::remove_all(argv[1]);
    Corpus corpus(argv[1]);
    SceneSeeds(corpus, dataRoot, runtree);
    RecordSeeds(corpus);
    RobotAndParticleSeeds(corpus);
    RecordingAndPackSeeds(corpus);
    MaterialSeeds(corpus, runtree);
    PictureSeeds(corpus, dataRoot, runtree);
    EditorFileSeeds(corpus);
    // Removes the temporary root along with the scenes and photo written into it.
    fs::remove_all(ToOsPath(dataRoot));
    return corpus.Ok() ? 0 : 1;
}
