/*
 * Keeps one grid diagram configuration: its list of stream entries with visible and present flags,
 * its name, notes, six annotation choices and two switches. Create fills a configuration from a
 * fixed table of six presets keyed by class name; any other name gives an unordered user
 * configuration. The host adds streams through AddStream or IsStreamVisible, drops entries whose
 * present flag is false with RemoveAbsentStreams, and calls ArrangeStreams to reorder them and
 * re-hide utilities in process-only configurations. Store writes the whole record. Recall reads
 * the same layout into locals and changes members only after every field has been read.
 */
#include "views/grid/HENDiagramConfiguration.h"

#include "lumeth/BinaryFile.h"
#include "lumeth/ViewRecords.h"

#include <algorithm>
#include <utility>

// Folds only A to Z and compares byte by byte. A name that is a prefix of the other sorts first:
// "abc" against "ABD" gives -1 at the third byte, and "ab" against "ABC" gives -1 by length.
int CompareNamesIgnoringCase(const Text& a, const Text& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Going through unsigned char makes bytes above 127 compare as 128 to 255, after all
        // ASCII, rather than as negative values.
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {
struct PresetRow {
    const char* className;
    const char* name;
    const char* notes;
    HENDiagramConfiguration::Ordering ordering;
    bool processOnly;
};
using O = HENDiagramConfiguration::Ordering;
// The form's configuration menus give item p to the no-utility preset of each sorting and p + 3 to
// its all-streams preset, which matches this row order.
const PresetRow kPresets[] = {
    {"OnlyProcessDefaultTemperature", "Preset 1: (Temperature, No Util.)", "ProcessStreamsNotes", O::Temperature, true},
    {"OnlyProcessDefaultHeatLoad", "Preset 2: (Heat Load, No Util.)", "ProcessStreamsNotes", O::HeatLoad, true},
    {"OnlyProcessDefaultAlphabetical", "Preset 3: (Alphabetical, No Util.)", "ProcessStreamsNotes", O::Alphabetical,
     true},
    {"TemperatureDefault", "Preset 4: (Temperature)", "TemperatureNotes", O::Temperature, false},
    {"HeatLoadDefault", "Preset 5: (Heat Load)", "HeatLoadNotes", O::HeatLoad, false},
    {"AlphabeticalDefault", "Preset 6: (Alphabetical)", "AlphabeticalNotes", O::Alphabetical, false},
};
}  // namespace

const std::vector<Text>& HENDiagramConfiguration::PresetClassNames() {
    // Built once on the first call. The returned reference stays valid for the rest of the
    // program.
    static const std::vector<Text> names = [] {
        std::vector<Text> out;
        for (const PresetRow& row : kPresets) out.emplace_back(row.className);
        return out;
    }();
    return names;
}

// An unmatched name keeps every default: ordering None, processOnly false, preset false and an
// empty name. The class names are distinct, so at most one row is copied.
std::unique_ptr<HENDiagramConfiguration> HENDiagramConfiguration::Create(const Text& className) {
    auto c = std::make_unique<HENDiagramConfiguration>();
    for (const PresetRow& row : kPresets)
        if (className == row.className) {
            c->name = row.name;
            c->notes = row.notes;  // the key of the notes text in the host's strings
            c->ordering = row.ordering;
            c->processOnly = row.processOnly;
            // ConfigurationText relies on this flag to treat notes as a string key rather than as
            // the words themselves.
            c->preset = true;
        }
    return c;
}

// An existing entry is marked present again and keeps its visibility, position and stream data. A
// new name is appended at the end with the defaults: visible, present, a hot process stream at
// zero temperatures. The reference is good only until the next addition to the vector.
StreamVisibilityEntry& HENDiagramConfiguration::AddStream(const Text& streamName) {
    if (StreamVisibilityEntry* e = FindStream(streamName)) {
        e->present = true;
        return *e;
    }
    StreamVisibilityEntry e;
    e.name = streamName;
    streams.push_back(e);
    return streams.back();
}

// A diagram shows tens of streams; a backward scan is cheaper than keeping an index in step
// with every swap of the arranging passes.
StreamVisibilityEntry* HENDiagramConfiguration::FindStream(const Text& streamName) {
    // If a name occurs twice, the last entry is the one found.
    for (auto it = streams.rbegin(); it != streams.rend(); ++it)
        if (it->name == streamName) return &*it;
    return nullptr;
}

// Asking about an unknown name appends a new entry, so the answer is then true.
bool HENDiagramConfiguration::IsStreamVisible(const Text& streamName) { return AddStream(streamName).visible; }

void HENDiagramConfiguration::RemoveAbsentStreams() {
    // Remaining entries keep their relative order.
    std::erase_if(streams, [](const StreamVisibilityEntry& e) { return !e.present; });
}

void HENDiagramConfiguration::ArrangeStreams() {
    // Returns before the hiding step below. Only presets set processOnly, and every preset has an
    // ordering, so nothing is skipped.
    if (ordering == Ordering::None) return;
    if (ordering == Ordering::Alphabetical) {
        // By name, then by category keeping the names' order inside each category.
        std::stable_sort(streams.begin(), streams.end(), [](const auto& a, const auto& b) {
            // The first sort fixes the name order. The stable sort by category then keeps that
            // order inside each category, giving the order 3, 2, 1, 0 (cold utilities first, hot
            // utilities last).
            return CompareNamesIgnoringCase(a.name, b.name) < 0;
        });
        std::stable_sort(streams.begin(), streams.end(),
                         [](const auto& a, const auto& b) { return a.Category() > b.Category(); });
    } else {
        const bool byLoad = ordering == Ordering::HeatLoad;
        // The key is the heat load or the hot-end temperature (target temperature for a cold
        // stream, supply temperature for a hot one); larger keys come first.
        auto key = [byLoad](const StreamVisibilityEntry& e) { return byLoad ? e.heatLoad : e.HotEndTemperature(); };
        // A selection pass that exchanges only on a strict improvement: equal entries keep the
        // positions the exchanges leave them in, as users have always seen them.
        for (std::size_t i = 0; i < streams.size(); ++i)
            for (std::size_t j = i + 1; j < streams.size(); ++j) {
                const int ci = streams[i].Category(), cj = streams[j].Category();
                // Higher category first, then larger key; equal entries never swap. Setting j to i
                // makes the ++j restart the scan at i + 1. For example, categories [1,2,3] become
                // [2,1,3], then [3,1,2], and at i = 1 become [3,2,1].
                if (cj > ci || (cj == ci && key(streams[j]) > key(streams[i]))) {
                    std::swap(streams[i], streams[j]);
                    j = i;  // scan again from the same position
                }
            }
    }
    // Runs after every arrangement, so a utility switched on by the user in a process-only
    // configuration is hidden again here.
    for (StreamVisibilityEntry& e : streams)
        if (KeepsHidden(e)) e.visible = false;
}

namespace {
// Matches the six elements of annotationChoices; Store always writes this count.
constexpr std::int32_t kAnnotationCount = 6;
// More stored annotation choices than the six positions are read and dropped; a count beyond
// this is damage, not a newer writer.
constexpr std::int32_t kMostAnnotationChoices = 64;
}  // namespace

// Layout: an int count; then each entry as a name string, a visible char and a present char; then
// the name, the notes, the int 6, six ints, and the reverse and pinch chars. Temperatures, heat
// load and the cold and process flags are not written. The && chain stops writing at the first
// failed write and returns false.
bool HENDiagramConfiguration::Store(BinaryFile& file) const {
    bool ok = file.WriteInt(static_cast<std::int32_t>(streams.size()));
    for (const StreamVisibilityEntry& e : streams)
        ok = ok && file.WriteCPString(e.name) && file.WriteChar(e.visible ? 1 : 0) && file.WriteChar(e.present ? 1 : 0);
    ok = ok && file.WriteCPString(name) && file.WriteCPString(notes) && file.WriteInt(kAnnotationCount);
    for (int choice : annotationChoices) ok = ok && file.WriteInt(choice);
    return ok && file.WriteChar(reverseDirection ? 1 : 0) && file.WriteChar(showPinch ? 1 : 0);
}

// A valid choice returns true without calling Refuse; otherwise the result is whatever Refuse
// returns. For choice 9 at position 2 with owner "Mine", the message reads: preset "Mine": label
// choice 9 at annotation 2, none of the entries 0 to 8.
bool HENDiagramConfiguration::HeldLabelChoice(int choice, int position, const Text& owner) {
    return IsLabelChoice(choice) ||
           ViewRecords::Refuse((owner.empty() ? std::string() : "preset \"" + std::string(owner.c_str()) + "\": ") +
                               "label choice " + std::to_string(choice) + " at annotation " + std::to_string(position) +
                               ", none of the entries 0 to " + std::to_string(LastLabelChoice));
}

bool HENDiagramConfiguration::Recall(BinaryFile& file, int version) {
    std::int32_t n = 0;
    // A failed count read returns false with nothing changed. A count of zero or less reads no
    // entries.
    if (!file.ReadItemCount(n)) return false;
    std::vector<StreamVisibilityEntry> read;
    for (std::int32_t i = 0; i < n; ++i) {
        StreamVisibilityEntry e;
        CPString entryName;
        char visible = 0, present = 0;
        if (!file.ReadCPString(entryName) || !file.ReadChar(visible) || !file.ReadChar(present)) return false;
        e.name = entryName;
        e.visible = visible != 0;
        e.present = present != 0;
        read.push_back(e);
    }
    // Starting from the current values means a version 1 record, which holds only the streams,
    // leaves name, notes, choices and switches as they were.
    Text newName = name, newNotes = notes;
    int choices[kAnnotationCount];
    std::copy(std::begin(annotationChoices), std::end(annotationChoices), choices);
    bool reverse = reverseDirection, pinch = showPinch;
    if (version >= 2) {
        CPString a, b;
        std::int32_t count = 0;
        if (!file.ReadCPString(a) || !file.ReadCPString(b) || !file.ReadItemCount(count)) return false;
        // Counts from 7 to 64 are read in full and the surplus values are dropped. A count below 6
        // leaves the later positions at their current values.
        if (count > kMostAnnotationChoices) return false;
        for (std::int32_t k = 0; k < count; ++k) {
            std::int32_t v = 0;
            if (!file.ReadInt(v)) return false;
            // Only the first six values are checked. When the stored name is empty, the current
            // name is passed as owner. The read fails when HeldLabelChoice returns false.
            if (k < kAnnotationCount && !HeldLabelChoice(v, k, a.empty() ? name : Text(a))) return false;
            if (k < kAnnotationCount) choices[k] = v;
        }
        char r = 0, p = 0;
        if (!file.ReadChar(r) || !file.ReadChar(p)) return false;
        // Reached only after the trailing two chars have been read, so a record cut short anywhere
        // changes nothing.
        newName = a, newNotes = b, reverse = r != 0, pinch = p != 0;
    }
    // The commit point: no member has been touched before this line.
    streams = std::move(read);
    name = newName, notes = newNotes;
    std::copy(std::begin(choices), std::end(choices), annotationChoices);
    reverseDirection = reverse, showPinch = pinch;
    return true;
}
