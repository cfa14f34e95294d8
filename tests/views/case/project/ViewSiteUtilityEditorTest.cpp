// The site utility-default editor on a site manager with three utilities: the grid and its
// "**New**" row, names typed in, exchanger types, the side inferred from the temperatures, the
// segment table of a site stream, and the ".hud" files saved and opened.
#include "eng/model/IHeatIntegrationStream.h"
#include "eng/targeting/TotalSiteManager.h"
#include "lumeth/Session.h"
#include "views/case/project/TotalSiteUtilManagerView.h"
#include "views/case/scenario/UtilityNameView.h"
#include "views/case/streams/SegmentTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Builds a VarDescription from dotted text such as "ExtraData.901.1", so the tests can name grid
// cells and attached objects as strings.
VarDescription address(const std::string& text) {
    VarDescription v;
    VarDescription::Parse(text.c_str(), v);
    return v;
}

// Reads the whole file as raw bytes through its stream buffer, so a test can check that a failed
// save left a file's contents unchanged.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixture: a fresh session, a site manager with three default utilities and an editor bound to it.
// It also creates a temporary directory for the .hud files that the save and open tests write.
class ViewSiteUtilityEditor : public ::testing::Test {
protected:
    ViewSiteUtilityEditor() {
        Session::Instance().Reset();
        // Only Steam and Water get temperatures here. Brine is left without them so the side test
        // can set its own and start from SHT_NotSet.
        for (const char* name : {"Steam", "Water", "Brine"}) manager.AddDefaultUtility(name);
        set("Steam", 200.0, 199.0);
        set("Water", 20.0, 30.0);
        editor = new TotalSiteUtilManagerView(&root);
        editor->SetDUM(&manager);
        // The process id in the name keeps test processes running at the same time from sharing or
        // removing each other's directory.
        dir = std::filesystem::temp_directory_path() / ("kestrin-hud-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~ViewSiteUtilityEditor() override {
        delete editor;
        // Restores owner permissions on the directory and each entry before removing them, because
        // one test makes a file read-only.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
        Session::Instance().Reset();
    }
    void set(const char* name, double first, double second) {
        manager.SetValue(name, DUP_SupplyTemperature, first);
        manager.SetValue(name, DUP_TargetTemperature, second);
    }
    // Returns the manager's default utility names in index order, which is also the order of the
    // editor's grid rows in the tests below.
    std::vector<Text> names() const {
        std::vector<Text> out;
        for (int i = 0; i < manager.GetNumberOfDefaultUtilities(); ++i) out.push_back(manager.GetDefaultUtilityName(i));
        return out;
    }
    // Counts journal entries with exactly this key since the last Reset, so counts build up within
    // a test; the second name refusal below expects 2.
    int keyCount(const char* key) {
        int n = 0;
        for (const SessionEntry& e : Session::Instance().Journal()) n += e.key == key;
        return n;
    }

    Viewable root{nullptr, "ViewableObject"};
    TotalSiteManager manager;
    TotalSiteUtilManagerView* editor = nullptr;
    std::filesystem::path dir;
};

// Three utilities give four rows, row 3 being "**New**". Text typed there appends a utility, while
// empty text on row 4 is refused and journals DefaultUtilityNameError.
TEST_F(ViewSiteUtilityEditor, ThreeUtilitiesGiveFourRowsTheLastForANewOne) {
    DimInfo dims;
    ASSERT_EQ(1, editor->Dimensions(address("ExtraData.901"), dims));
    EXPECT_EQ(4, dims.Dim(0));
    EXPECT_EQ("Water", editor->TextValue(address("ExtraData.901.1")));
    EXPECT_EQ("**New**", editor->TextValue(address("ExtraData.901.3")));
    // A name on the new row adds a utility; an empty one there is refused.
    EXPECT_EQ(1, SpecifyValueText(editor, "ExtraData.901.3", "Hot Oil"));
    EXPECT_EQ((std::vector<Text>{"Steam", "Water", "Brine", "Hot Oil"}), names());
    EXPECT_EQ(0, SpecifyValueText(editor, "ExtraData.901.4", ""));
    EXPECT_EQ(1, keyCount("DefaultUtilityNameError"));
    // Over a row: a rename; emptied: the utility goes.
    EXPECT_EQ(1, SpecifyValueText(editor, "ExtraData.901.2", "Chilled Brine"));
    // Emptying row 0 removes Steam and the rows shift up, giving Water, Chilled Brine, Hot Oil.
    EXPECT_EQ(1, SpecifyValueText(editor, "ExtraData.901.0", ""));
    EXPECT_EQ((std::vector<Text>{"Water", "Chilled Brine", "Hot Oil"}), names());
    // A rename onto a taken name is refused.
    EXPECT_EQ(0, SpecifyValueText(editor, "ExtraData.901.0", "Hot Oil"));
    EXPECT_EQ(2, keyCount("DefaultUtilityNameError"));
}

TEST_F(ViewSiteUtilityEditor, ExchangerTypesReadByTextAndWriteByChoice) {
    manager.SetExchangerType(0, "Heat Exchanger");
    // The value read is taken from the stored type text, not from the last choice: choosing 7
    // stores "None", which reads back as 5, while choosing 1 reads back as 1.
    EXPECT_EQ(0.0, editor->Value(address("Enum.900.0")));
    EXPECT_EQ(1, SpecifyValue(editor, "Enum.900.0", 7.0));
    EXPECT_STREQ("None", manager.GetExchangerType(0));
    EXPECT_EQ(5.0, editor->Value(address("Enum.900.0")));
    EXPECT_EQ(1, SpecifyValue(editor, "Enum.900.0", 1.0));
    EXPECT_STREQ("Fired Heater", manager.GetExchangerType(0));
    EXPECT_EQ(1.0, editor->Value(address("Enum.900.0")));
    // The grid's parameters read and write the manager's.
    EXPECT_EQ(1, SpecifyValue(editor, "Temperature.903.0", 210.0));
    EXPECT_DOUBLE_EQ(210.0, manager.GetValue(0, DUP_SupplyTemperature));
}

// One inference case: the two temperatures given to Brine, the value the Switch column should
// show, and the side the manager should hold afterwards.
struct Sides {
    double first, second;
    double shown;
    SegmentHeatType after;
};
// Lets gtest print a case as its temperatures and shown value when it reports a failure.
void PrintTo(const Sides& c, std::ostream* os) {
    *os << c.first << " then " << c.second << ": shows " << c.shown;
}
class ViewSiteUtilitySide : public ViewSiteUtilityEditor, public ::testing::WithParamInterface<Sides> {};

// The manager's side is checked after the Switch column is read. Falling temperatures (-10 then
// -15) show 1 and store SHT_Hot, rising ones show 0 and store SHT_Cold, and equal ones show empty
// and leave the side unset.
TEST_P(ViewSiteUtilitySide, AnOpenSideIsInferredFromTheTemperaturesAndStored) {
    const Sides s = GetParam();
    // "Brine" has no side yet: its temperatures decide.
    ASSERT_EQ(SHT_NotSet, manager.GetValue(2));
    set("Brine", s.first, s.second);
    // The plain column is read first and infers nothing, so the stored side comes from the Switch
    // read alone.
    EXPECT_EQ(Viewable::EmptyValue, editor->Value(address("ExtraData.902.2"))) << "the plain column infers nothing";
    EXPECT_EQ(s.shown, editor->Value(address("Switch.902.2")));
    EXPECT_EQ(s.after, manager.GetValue(2));
}
INSTANTIATE_TEST_SUITE_P(Temperatures, ViewSiteUtilitySide,
                         ::testing::Values(Sides{-10.0, -15.0, 1.0, SHT_Hot}, Sides{-15.0, -10.0, 0.0, SHT_Cold},
                                           Sides{-10.0, -10.0, Viewable::EmptyValue, SHT_NotSet}));

// Switching stream row 0 opens a segment table bound to that stream and to the manager. Switching
// it again, after the row move and view message, reuses the same table instead of opening a second
// one.
TEST_F(ViewSiteUtilityEditor, TheSameSiteStreamOpensTheSameSegmentTable) {
    ASSERT_GT(manager.GetNumberOfStreams(), 0);
    IHeatIntegrationStream* first = nullptr;
    ASSERT_TRUE(manager.GetStream(0, first));
    EXPECT_EQ(1, SpecifyValue(editor, "Switch.440.0", 1.0));
    ASSERT_EQ(1, editor->GetSegmentTables().Count());
    SegmentTable* table = editor->GetSegmentTables()[0];
    EXPECT_EQ(first, table->GetStream());
    EXPECT_EQ(&manager, static_cast<TotalSiteManager*>(table->GetSiteManager()));
    SpecifyValue(editor, "RowPos.288", 0.0);
    EXPECT_EQ(1, SendViewableMessage(editor, "ViewSegTableViewU"));
    EXPECT_EQ(1, SpecifyValue(editor, "Switch.440.0", 1.0));
    EXPECT_EQ(1, editor->GetSegmentTables().Count());
    // The table can be found by its attached address, and its attached name carries the stream's
    // name in parentheses.
    EXPECT_EQ(table, editor->AttachedObject(address("SegmentTable.200.0")));
    EXPECT_EQ("SegmentTable.200.0(" + first->GetName() + ")", editor->AttachedName(table));
    // A table closed elsewhere is forgotten.
    delete table;
    EXPECT_EQ(0, editor->GetSegmentTables().Count());
}

TEST_F(ViewSiteUtilityEditor, AUtilityDefaultFileRestoresTheListItHolds) {
    const std::filesystem::path file = dir / "site.hud";
    // The scripted file name is the pick that each save or open uses, so it is set again before
    // every message.
    Session::Instance().ScriptFileName(file.string());
    EXPECT_EQ(1, SendViewableMessage(editor, "SaveUtilityDefaultSet"));
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::vector<Text> saved = names();
    // Removing row 0 and renaming row 2 change the list, so the open below has something to
    // restore.
    ASSERT_EQ(1, SpecifyValueText(editor, "ExtraData.901.0", ""));
    ASSERT_EQ(1, SpecifyValueText(editor, "ExtraData.901.2", "Extra"));
    ASSERT_NE(saved, names());
    Session::Instance().ScriptFileName(file.string());
    EXPECT_EQ(1, SendViewableMessage(editor, "OpenUtilityDefaultSet"));
    EXPECT_EQ(saved, names());
    EXPECT_EQ(0, keyCount("RecallPreferenceError"));
    // A file that is no utility-default file leaves the list as it was.
    const std::filesystem::path junk = dir / "junk.hud";
    // A .hud file with other content must be refused with RecallPreferenceError and must leave the
    // list as saved.
    std::ofstream(junk) << "not a defaults file";
    Session::Instance().ScriptFileName(junk.string());
    SendViewableMessage(editor, "OpenUtilityDefaultSet");
    EXPECT_EQ(1, keyCount("RecallPreferenceError"));
    EXPECT_EQ(saved, names());
    // A cancelled pick does nothing, and answers so.
    Session::Instance().ScriptFileName(Text());
    EXPECT_EQ(0, SendViewableMessage(editor, "SaveUtilityDefaultSet"));
    EXPECT_EQ(0, keyCount("SavePreferenceError"));
}

TEST_F(ViewSiteUtilityEditor, AFileThatCannotBeWrittenIsLeftAsItWas) {
    const std::filesystem::path file = dir / "locked.hud";
    std::ofstream(file) << "kept";
    // Only read permissions remain, so the save must journal FileWriteProtected and keep the
    // file's old text.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    Session::Instance().ScriptFileName(file.string());
    SendViewableMessage(editor, "SaveUtilityDefaultSet");
    EXPECT_EQ(1, keyCount("FileWriteProtected"));
    EXPECT_EQ("kept", readAll(file));

    // An editor without a manager touches no file.
    const std::filesystem::path other = dir / "other.hud";
    std::ofstream(other) << "kept too";
    // Without a manager, values read empty and a save journals SavePreferenceError without
    // touching the file. Afterwards the directory must hold only the two files written here.
    TotalSiteUtilManagerView unbound(&root);
    EXPECT_EQ(Viewable::EmptyValue, unbound.Value(address("Temperature.903.0")));
    Session::Instance().ScriptFileName(other.string());
    SendViewableMessage(&unbound, "SaveUtilityDefaultSet");
    EXPECT_EQ(1, keyCount("SavePreferenceError"));
    EXPECT_EQ("kept too", readAll(other));
    // No temporary file is left beside them.
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

TEST_F(ViewSiteUtilityEditor, SiteStreamNoticesKeepTheNameViewsAndAGoneManagerUnbinds) {
    IHeatIntegrationStream* stream = nullptr;
    ASSERT_TRUE(manager.GetStream(0, stream));
    const Text name = stream->GetName();
    // The notices act as the test checks: after 30 one name view carries the stream's name, after
    // 31 none remain, and after 91 the editor has no manager.
    editor->NotifyChange(30, name, nullptr);
    ASSERT_EQ(1, editor->GetUtilityNameViews().Count());
    EXPECT_EQ(name, editor->GetUtilityNameViews()[0]->GetName());
    editor->NotifyChange(31, name, nullptr);
    EXPECT_EQ(0, editor->GetUtilityNameViews().Count());
    // A name view deleted elsewhere is forgotten.
    editor->NotifyChange(30, name, nullptr);
    ASSERT_EQ(1, editor->GetUtilityNameViews().Count());
    // A name view deleted directly must also drop out of the editor's list.
    delete editor->GetUtilityNameViews()[0];
    EXPECT_EQ(0, editor->GetUtilityNameViews().Count());
    editor->NotifyChange(91, CPString(), nullptr);
    EXPECT_EQ(nullptr, editor->GetManager());
    // Once unbound, the editor reads an empty value and empty text instead of asking the manager.
    EXPECT_EQ(Viewable::EmptyValue, editor->Value(address("Temperature.903.0")));
    EXPECT_EQ(Text(), editor->TextValue(address("ExtraData.901.0")));
}

}  // namespace
