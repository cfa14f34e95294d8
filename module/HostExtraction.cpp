/*
 * Exposes C-callable entry points through which a host drives a heat-integration scenario's data
 * extraction: numeric extraction settings, sub-flowsheet choice, extraction from a simulator case
 * document, refresh of an earlier extraction with solved values, and reading of report entries.
 * Each entry point first calls AttachCallingThread, answers 1 on success and 0 on refusal, and
 * writes any refusal text into the caller's buffer through copyOut. A refresh goes ahead only when
 * the scenario already holds an extraction of the case the provider keeps for that path.
 */
#include "module/HostExtraction.h"

#include "brasko/ConfigurationStore.h"
#include "brasko/ReportHolder.h"
#include "eng/extraction/DataExtractionConfig.h"
#include "eng/extraction/SimulatorCaseProvider.h"
#include "eng/model/IHeatIntegrationProject.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "eng/model/Scenario.h"
#include "eng/core/ModuleEntry.h"
#include "lumeth/Session.h"
#include "ralvex/Case.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Names stored in the scenario's own extraction config, checked before kHostValues, whose names go
// to the host-wide configuration through SetConfigData; matching is exact (strcmp), and a name in
// neither list answers 0.
const char* const kNumericSettings[] = {
    "DoIUseSegments",           "SegmentTolerances",  "MaxNumberOfSegments",   "DoIRunSimAnalysis",
    "SegmentOnPhaseChange",     "UseOnlySaturatedLiveSteam", "DoIExtractLiveSteam", "ShiftTempsForPumps",
    "UseSubCoolLiveSteam",      "UseSuperHeatLiveSteam", "UserSuppliedAmbientTemperature", "DoIExtractReactionHeat",
    "SimulatorFileType",
};
const char* const kHostValues[] = {"SimulationUtilityDatabase", "UtilitiesFromSimulation", "UseProIIFile"};
// Indexed by SimulatorFileType 0, 1 or 2, in the same order as the per-kind extract calls below,
// so the order must not change.
const char* const kFolderKeys[] = {"VelmorImportFilePath", "QuorvexImportFilePath", "ProiiImportFilePath"};

// snprintf truncates to size-1 characters plus the terminator; a null buffer or a size of 0 or
// less writes nothing.
void copyOut(const std::string& text, char* out, int size) {
    if (out && size > 0) std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

// Only '/' counts as a separator: "a/b/c.x" gives "a/b", "/c.x" gives "/", and "c.x" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

extern "C" int KestrinSetExtractionSetting(IHeatIntegrationScenario* scenario, const char* name, double value) {
    AttachCallingThread();
    if (!scenario || !name) return 0;
    for (const char* key : kNumericSettings)
        if (std::strcmp(key, name) == 0) {
            scenario->GetDataExtractionConfig()->SetSettingValue(name, value);
            return 1;
        }
    for (const char* key : kHostValues)
        if (std::strcmp(key, name) == 0) {
            SetConfigData(name, value);
            return 1;
        }
    return 0;
}

extern "C" int KestrinChooseSubFlowsheet(IHeatIntegrationScenario* scenario, const char* name) {
    AttachCallingThread();
    // An empty name is refused as well as a null one.
    if (!scenario || !name || !*name) return 0;
    scenario->GetDataExtractionConfig()->AddSubFlowsheet(name);
    return 1;
}

extern "C" int KestrinExtractCaseDocument(IHeatIntegrationScenario* scenario, const char* path, char* error, int size) {
    AttachCallingThread();
    IHeatIntegrationProject* project = scenario ? scenario->GetProject() : nullptr;
    IDataExtraction* extraction = project ? project->GetDataExtraction() : nullptr;
    if (!extraction || !path) {
        copyOut("the module offers no data extraction", error, size);
        return 0;
    }
    DataExtractionConfig* config = scenario->GetDataExtractionConfig();
    const double type = config->GetSetting("SimulatorFileType");
    // Only exact 0, 1 or 2 pass, so a value such as 1.5 is refused before the cast below, which
    // keeps kFolderKeys[kind] in range.
    if (type != 0.0 && type != 1.0 && type != 2.0) {
        copyOut("SimulatorFileType must be 0, 1 or 2", error, size);
        return 0;
    }
    const int kind = static_cast<int>(type);
    // The reader's own words for a document that does not read, else the path and `what`.
    const auto refused = [&](const char* what) {
        // Always answers 0; if the extraction is not a SimulatorCaseProvider or its last read left
        // no message, the path plus `what` is written instead.
        const auto* provider = dynamic_cast<const SimulatorCaseProvider*>(extraction);
        copyOut(provider && !provider->GetLastReadResult().message.empty()
                    ? std::string(provider->GetLastReadResult().message)
                    : std::string(path) + what,
                error, size);
        return 0;
    };
    Case* document = extraction->GetCaseAsRead(path);
    if (!document) return refused(": cannot be read as a simulator case");
    if (document->GetSource() == "spreadsheet") {
        copyOut(std::string(path) + " is a spreadsheet case; extract it with --into CASE", error, size);
        return 0;
    }
    // The folder is recorded before the extraction runs, so it stays stored even when the
    // extraction then fails.
    GetConfigurationStore().Set(kFolderKeys[kind], folderOf(path));
    config->SetImportPathForSimulator(kind);
    config->SetFileToExtract(path);
    Case* hostCase = extraction->GetDocumentCase();
    int extracted = 0;
    if (kind == 0) extracted = scenario->ExtractFromVelmorCase(path, hostCase);
    else if (kind == 1) extracted = scenario->ExtractFromQuorvexCase(path, hostCase);
    else extracted = scenario->ExtractFromProIICase(path, hostCase);
    // A case held from an earlier extraction is read again from its document, which may since
    // have gone or been damaged: the scenario then kept what it had.
    return extracted == 1 ? 1 : refused(": could not be extracted into this scenario");
}

extern "C" int KestrinRefreshCaseDocument(IHeatIntegrationScenario* scenario, const char* path, const char* solved,
                                          char* error, int size) {
    AttachCallingThread();
    IHeatIntegrationProject* project = scenario ? scenario->GetProject() : nullptr;
    auto* provider = project ? dynamic_cast<SimulatorCaseProvider*>(project->GetDataExtraction()) : nullptr;
    // An extraction that is not a SimulatorCaseProvider is reported the same way as none at all.
    if (!provider || !path || !solved) {
        copyOut("the module offers no data extraction", error, size);
        return 0;
    }
    const auto nothingToRefresh = [&] {
        copyOut(std::string(path) + " was not extracted into this scenario before: nothing to refresh", error, size);
        return 0;
    };
    // The solved values go onto the case only when it carries this scenario's extraction: a
    // refresh refused changes nothing another scenario's extraction of the case then reads.
    const auto* own = dynamic_cast<const CPIScenario*>(scenario);
    // A scenario that is not a CPIScenario can never pass this check.
    if (!own || !own->HoldsExtractionOf(provider->GetHeldCase(path))) return nothingToRefresh();
    if (provider->ApplySolvedDocument(path, solved) != 1) {
        const CaseReadResult& read = provider->GetLastReadResult();
        copyOut(read.message.empty() ? std::string(solved) + ": cannot be applied to " + path : std::string(read.message),
                error, size);
        return 0;
    }
    // The solved values are already on the case at this point; a failed re-extraction is still
    // answered with the nothing-to-refresh text.
    if (scenario->ExtractFromCase(path) != 1) return nothingToRefresh();
    return 1;
}

// A negative index returns the number of keys in the section; an index in range fills the three
// buffers and returns 1; past the end returns 0. Title and text are looked up as "section:key"
// (section "Targets", key "Qh" gives "Targets:Qh") or as the bare key when the section is null or
// empty.
extern "C" int KestrinReportEntry(IHeatIntegrationScenario* scenario, const char* section, int index, char* key,
                                  int keySize, char* title, int titleSize, char* text, int textSize) {
    AttachCallingThread();
    ReportHolder* report = nullptr;
    // Both the call and the pointer it fills must succeed.
    if (!scenario || !scenario->GetReportHolder(report) || !report) return 0;
    const std::vector<CPString> keys = report->GetEntryKeys(section);
    if (index < 0) return static_cast<int>(keys.size());
    if (static_cast<std::size_t>(index) >= keys.size()) return 0;
    std::string path = keys[static_cast<std::size_t>(index)];
    if (section && *section) path = std::string(section) + ":" + path;
    // The key is handed back without the section prefix.
    copyOut(keys[static_cast<std::size_t>(index)], key, keySize);
    copyOut(report->GetTitle(path.c_str()), title, titleSize);
    copyOut(report->GetText(path.c_str()), text, textSize);
    return 1;
}
