/*
 * Turns every service a view calls (errors, questions, status lines, traces, busy signals, view
 * updates, preferences, tasks, file pickers) into SessionEntry records in the one Session journal.
 * The journal is not shown on a screen. Questions and file pickers take their answers from queues
 * filled by scripts; in strict mode an empty queue records a ScriptMissing entry. Record hands out
 * sequence numbers in the order entries are appended, so the journal stays sorted by sequence, and
 * Find, EntriesSince and ErrorsBecomeNotices rely on that for binary search. LineOf turns an entry
 * into an escaped, '|'-separated text line.
 */
#include "lumeth/Session.h"

#include "lumeth/Framework.h"
#include "lumeth/Messages.h"
#include "lumeth/Viewable.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <memory>

// Lists the five events counted as user input. OutputLines leaves these out and LineOf adds target
// fields for them, so a new input event must be added to this switch as well.
bool IsInputEvent(SessionEvent event) {
    switch (event) {
        case SessionEvent::MessageSent:
        case SessionEvent::Specified:
        case SessionEvent::SpecifiedText:
        case SessionEvent::Attached:
        case SessionEvent::UnitsSet: return true;
        default: return false;
    }
}

// A function-local static: it is built on the first call and shared by every free service function
// in this file.
Session& Session::Instance() {
    static Session session;
    return session;
}

// Leaves target, value and detail at their defaults; the other overload assigns the sequence
// number.
std::uint64_t Session::Record(SessionEvent event, const Text& key, const Text& text, int number, int answer) {
    SessionEntry entry;
    entry.event = event;
    entry.key = key;
    entry.text = text;
    entry.number = number;
    entry.answer = answer;
    return Record(std::move(entry));
}

// Overwrites any sequence the caller set, as FilePicker's entry shows, so numbers stay strictly
// increasing in journal order.
std::uint64_t Session::Record(SessionEntry entry) {
    // The journal of a long session is bounded: the oldest entries go first.
    if (m_journal.size() >= MaxEntries) m_journal.erase(m_journal.begin(), m_journal.begin() + 1000);
    entry.sequence = m_nextSequence++;
    // A level is removed first so it appears at most once. A Status entry with empty text then
    // leaves the level absent, exactly as StatusClear does.
    if (entry.event == SessionEvent::Status || entry.event == SessionEvent::StatusClear) {
        std::erase(m_statusShown, entry.number);
        if (entry.event == SessionEvent::Status && !entry.text.empty()) m_statusShown.push_back(entry.number);
    }
    m_journal.push_back(std::move(entry));
    return m_journal.back().sequence;
}

// Binary search needs the journal sorted by sequence. The returned pointer is invalidated by the
// next Record, which can reallocate or erase entries.
SessionEntry* Session::Find(std::uint64_t sequence) {
    auto it = std::lower_bound(m_journal.begin(), m_journal.end(), sequence,
                               [](const SessionEntry& e, std::uint64_t s) { return e.sequence < s; });
    return it != m_journal.end() && it->sequence == sequence ? &*it : nullptr;
}

std::vector<SessionEntry> Session::Entries(SessionEvent event) const {
    std::vector<SessionEntry> out;
    for (const SessionEntry& e : m_journal)
        if (e.event == event) out.push_back(e);
    return out;
}

// upper_bound finds the first entry numbered above `sequence`, even when that entry itself is
// gone. Passing 0 answers the whole journal.
std::vector<SessionEntry> Session::EntriesSince(std::uint64_t sequence) const {
    auto it = std::upper_bound(m_journal.begin(), m_journal.end(), sequence,
                               [](std::uint64_t s, const SessionEntry& e) { return s < e.sequence; });
    return std::vector<SessionEntry>(it, m_journal.end());
}

// Each later Error becomes a Response with number 1 and answer 1, the same shape ResponseMsg
// records for kind 1. The key and text are kept.
void Session::ErrorsBecomeNotices(std::uint64_t sequence) {
    auto it = std::upper_bound(m_journal.begin(), m_journal.end(), sequence,
                               [](std::uint64_t s, const SessionEntry& e) { return s < e.sequence; });
    for (; it != m_journal.end(); ++it)
        if (it->event == SessionEvent::Error) {
            it->event = SessionEvent::Response;
            it->number = 1;
            it->answer = 1;
        }
}

// Several names differ from their enumerators (ViewOpened gives "View", MessageSent gives
// "Message", Specified gives "Specify"). The fallback "?" covers values outside the enumeration.
const char* SessionEventName(SessionEvent e) {
    switch (e) {
        case SessionEvent::Error: return "Error";
        case SessionEvent::Response: return "Response";
        case SessionEvent::Status: return "Status";
        case SessionEvent::StatusClear: return "StatusClear";
        case SessionEvent::Trace: return "Trace";
        case SessionEvent::Busy: return "Busy";
        case SessionEvent::UpdateViews: return "UpdateViews";
        case SessionEvent::WaitForTurn: return "WaitForTurn";
        case SessionEvent::ViewOpened: return "View";
        case SessionEvent::FormClosed: return "FormClosed";
        case SessionEvent::MessageSent: return "Message";
        case SessionEvent::Unhandled: return "Unhandled";
        case SessionEvent::FilePicked: return "FilePicked";
        case SessionEvent::ConfigSet: return "ConfigSet";
        case SessionEvent::Task: return "Task";
        case SessionEvent::Specified: return "Specify";
        case SessionEvent::SpecifiedText: return "SpecifyText";
        case SessionEvent::Attached: return "Attach";
        case SessionEvent::UnitsSet: return "Units";
        case SessionEvent::ScriptMissing: return "ScriptMissing";
        case SessionEvent::Caption: return "Caption";
    }
    return "?";
}

namespace {
// A backslash is doubled before anything else is escaped, so each escape can be read back
// unambiguously: a|b\c becomes a\|b\\c.
Text escapeField(const Text& field) {
    Text out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '|': out += "\\|"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}
}  // namespace

// For example, an Error with key NoStreams and text x gives "Error NoStreams|x|0|0". Specified
// adds its target and number, other input events add target and detail, and UnitsSet adds nothing
// beyond its number.
Text Session::LineOf(const SessionEntry& e) {
    Text line = Text(SessionEventName(e.event)) + " " + escapeField(e.key) + "|" + escapeField(e.text) + "|" +
                FormattedText("%d|%d", e.number, e.answer);
    if (e.event == SessionEvent::Specified) line += "|" + escapeField(e.target) + "|" + MessageParameter(e.value);
    else if (IsInputEvent(e.event) && e.event != SessionEvent::UnitsSet)
        line += "|" + escapeField(e.target) + "|" + escapeField(e.detail);
    return line;
}

std::vector<Text> Session::Lines() const {
    std::vector<Text> out;
    out.reserve(m_journal.size());
    for (const SessionEntry& e : m_journal) out.push_back(LineOf(e));
    return out;
}

std::vector<Text> Session::OutputLines() const {
    std::vector<Text> out;
    for (const SessionEntry& e : m_journal)
        if (!IsInputEvent(e.event)) out.push_back(LineOf(e));
    return out;
}

// m_nextSequence is not reset, so numbers handed out before a reset are never reused.
void Session::Reset() {
    m_journal.clear();
    m_responses.clear();
    m_fileNames.clear();
    m_busy = 0;
    m_strict = false;
    m_missing = 0;
    m_statusShown.clear();
}

bool Session::StatusShown(int level) const {
    return std::find(m_statusShown.begin(), m_statusShown.end(), level) != m_statusShown.end();
}

// Erasing keeps the survivors in order, so the binary searches stay valid.
void Session::ClearEvents(SessionEvent event) {
    std::erase_if(m_journal, [event](const SessionEntry& e) { return e.event == event; });
}

// With an empty queue outside strict mode the question is answered 1 and nothing is counted. In
// strict mode the gap is counted and journalled, and the answer is 0.
int Session::NextResponse(const Text& key) {
    if (m_responses.empty()) {
        if (!m_strict) return 1;
        ++m_missing;
        Record(SessionEvent::ScriptMissing, key, "question");
        return 0;
    }
    const int answer = m_responses.front();
    m_responses.pop_front();
    return answer;
}

// A scripted empty name is consumed and cancels the picker but is not counted as missing. `name`
// is written only when the answer is true.
bool Session::NextFileName(const Text& titleKey, Text& name) {
    if (m_fileNames.empty()) {
        if (m_strict) {
            ++m_missing;
            Record(SessionEvent::ScriptMissing, titleKey, "file");
        }
        return false;
    }
    Text next = m_fileNames.front();
    m_fileNames.pop_front();
    if (next.empty()) return false;
    name = next;
    return true;
}

void Session::SignalBusy(bool on) {
    // Unbalanced "off" calls never drive the depth below zero.
    if (on) ++m_busy;
    else if (m_busy > 0) --m_busy;
    // The entry records the depth after the change: on, on, off records 1, 2, 1.
    Record(SessionEvent::Busy, Text(), Text(), m_busy);
}

void ErrorMsg(const Text& key, const Text& parameter) {
    // An empty parameter still fills the place its text keeps for it (an empty name typed), so
    // that no text shows a bare "%s".
    const bool placed = FindString(key, 0).find('%') != Text::npos;
    ErrorMsg(key, parameter.empty() && !placed ? MessageParameters{} : MessageParameters{parameter});
}

// stat tells whether something exists at the path. For example, "out.csv" with reason "disk full"
// and a file there gives "out.csv: disk full; the file there was left as it is".
Text SaveFailure(const Text& path, const std::string& reason) {
    struct stat there {};
    const bool kept = !path.empty() && ::stat(path.c_str(), &there) == 0;
    std::string text = path;
    if (!reason.empty()) text += ": " + reason;
    if (kept) text += "; the file there was left as it is";
    return Text(text);
}

void ErrorMsg(const Text& key, const MessageParameters& parameters) {
    const Text text = FindString(key, 0);
    // Without parameters the text is recorded unformatted, so a '%' in it stays literal.
    Session::Instance().Record(SessionEvent::Error, key, parameters.empty() ? text : FormatMessage(text, parameters));
}

int ResponseMsg(const Text& key, int kind) { return ResponseMsg(key, kind, {}); }

int ResponseMsg(const Text& key, int kind, const MessageParameters& parameters) {
    Session& s = Session::Instance();
    // Kinds 2 (confirm) and 5 (yes or no) ask; the others inform.
    const int answer = kind == 2 || kind == 5 ? s.NextResponse(key) : 1;
    const Text text = FindString(key, 0);
    s.Record(SessionEvent::Response, key, parameters.empty() ? text : FormatMessage(text, parameters), kind, answer);
    return answer;
}

// The colour argument is ignored.
void UserStatusReport(const Text& text, int level, int) { Session::Instance().Record(SessionEvent::Status, Text(), text, level); }
void UserStatusClear(int level) { Session::Instance().Record(SessionEvent::StatusClear, Text(), Text(), level); }
void TraceLine(const Text& line) { Session::Instance().Record(SessionEvent::Trace, Text(), line); }
void SignalBusy(bool on) { Session::Instance().SignalBusy(on); }
void UpdateViews(Viewable* view) {
    Session::Instance().Record(SessionEvent::UpdateViews, view ? view->GetName() : Text());
}
void WaitForTurn(int n) { Session::Instance().Record(SessionEvent::WaitForTurn, Text(), Text(), n); }

namespace {
constexpr const char* kPreferences = "Preferences";
}

bool GetConfigData(const Text& key, double& value, bool) { return ConfigData::Instance().GetDouble(kPreferences, key, value); }

// %.17g keeps enough digits for the double to read back unchanged: 0.1 is stored as
// 0.10000000000000001. The same text goes into the journal.
void SetConfigData(const Text& key, double value, bool) {
    const Text text = FormattedText("%.17g", value);
    ConfigData::Instance().Set(kPreferences, key, text);
    Session::Instance().Record(SessionEvent::ConfigSet, key, text);
}

int RunTask(const Text& name, const std::function<int()>& callback) {
    // An empty callback counts as result 0 and is still journalled.
    const int result = callback ? callback() : 0;
    Session::Instance().Record(SessionEvent::Task, name, Text(), 0, result);
    return result;
}

bool FilePicker::ChooseFileName(const FNPromptStruct& prompt, FileName& out) {
    Text name;
    const bool chosen = Session::Instance().NextFileName(prompt.titleKey, name);
    SessionEntry entry;
    entry.event = SessionEvent::FilePicked;
    entry.key = prompt.titleKey;
    entry.text = chosen ? name : Text();
    entry.number = prompt.flags;
    // What the prompt offered: the default extension, then each filter as description:pattern.
    entry.detail = prompt.defaultExtension;
    for (const auto& [description, pattern] : prompt.filters) entry.detail += "|" + description + ":" + pattern;
    // The pick is journalled even when cancelled, with empty text. For example, extension CSV and
    // filter (CsvFiles, *.csv) give the detail "CSV|CsvFiles:*.csv".
    Session::Instance().Record(entry);
    if (chosen) out = name;
    return chosen;
}
