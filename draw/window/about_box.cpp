/*
 * Collects memory, processor and system facts from /proc and QSysInfo and turns them, with the
 * drawing's counters, into the About text. ReadThisMachine stores the named facts as "name   data"
 * entries under registry-style keys, and AboutText finds them again by prefix through
 * ReadMachineRegistryValue, so the names written by the one must match those asked for by the
 * other. The screen size is not read here and shows as 0 x 0 unless it is set before AboutText
 * runs.
 */
#include "draw/window/about_box.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cctype>

namespace draw {

namespace {

// toupper takes only unsigned char values or EOF, so a byte above 127 must not reach it as a
// negative char. The length stays the same, which the cut by valueName.size() in
// ReadMachineRegistryValue relies on.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The cast drops the fraction instead of rounding: 15.9 becomes "15".
std::string Whole(double v) { return std::to_string(static_cast<long long>(v)); }

// "MemTotal:       16318412 kB" and the like: the figure of the named line in bytes.
double MeminfoBytes(const QByteArray& text, const char* name) {
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(name)) continue;
        // simplified() folds the padding to single blanks, so the figure is the first part:
        // "16318412 kB" gives 16318412, and times 1024 that is 16710053888 bytes. A figure that
        // does not parse counts as 0.
        const QList<QByteArray> parts = line.mid(static_cast<int>(qstrlen(name))).simplified().split(' ');
        bool ok = false;
        const double kb = parts.isEmpty() ? 0 : parts.front().toDouble(&ok);
        return ok ? kb * 1024 : 0;
    }
    return 0;
}

QByteArray ReadAll(const char* path) {
    QFile f(QString::fromLatin1(path));
    // A file that cannot be opened reads as empty, so the searches in ReadThisMachine find nothing
    // and the facts keep their defaults.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The processor type numbers the report has always shown: 586 for the 32-bit family, 8664
// for the 64-bit one.
int ProcessorTypeNumber(const QString& arch) {
    if (arch == QLatin1String("x86_64")) return 8664;
    if (arch == QLatin1String("i386")) return 586;
    return 0;
}

}  // namespace

void ListRegistryValues(const MachineKeys& keys, const std::string& subKey, std::vector<std::string>& list) {
    // Key names compare without regard to case, as the registry's do.
    for (const auto& [name, values] : keys)
        if (Upper(name) == Upper(subKey)) {
            // This replaces what list held. Keys that differ only in case are separate map
            // entries, and the first in map order wins.
            list = values;
            return;
        }
}

std::string ReadMachineRegistryValue(const MachineKeys& keys, const std::string& valueName, const std::string& key) {
    std::vector<std::string> list;
    ListRegistryValues(keys, key, list);
    const std::string wanted = Upper(valueName);
    // rfind from position 0 can match only at the start of the entry: "Identifier   ABC" asked for
    // as "identifier" gives "ABC".
    for (const std::string& entry : list)
        if (Upper(entry).rfind(wanted, 0) == 0) return platform::Trim(entry.substr(valueName.size()));
    return "";
}

MachineFacts ReadThisMachine() {
    MachineFacts f;
    const QByteArray meminfo = ReadAll("/proc/meminfo");
    f.TotalMemoryBytes = MeminfoBytes(meminfo, "MemTotal:");
    f.AvailableMemoryBytes = MeminfoBytes(meminfo, "MemAvailable:");
    f.ProcessorType = ProcessorTypeNumber(QSysInfo::currentCpuArchitecture());

    for (const QByteArray& line : ReadAll("/proc/cpuinfo").split('\n'))
        if (line.startsWith("model name")) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                f.Keys[ProcessorKey].push_back("Identifier   " + line.mid(colon + 1).trimmed().toStdString());
            // The model name is repeated for each logical processor; one Identifier entry is
            // enough, as the lookup stops at the first match.
            break;
        }
    // There is no Windows "Version" here, so the report takes the product, version and build
    // from the second key.
    f.SystemName = QSysInfo::prettyProductName().toStdString();
    auto& nt = f.Keys[WindowsNtKey];
    nt.push_back("ProductName   " + QSysInfo::prettyProductName().toStdString());
    nt.push_back("CurrentVersion   " + (QSysInfo::kernelType() + ' ' + QSysInfo::kernelVersion()).toStdString());
    nt.push_back("CurrentBuildNumber   " + QSysInfo::productVersion().toStdString());
    return f;
}

std::string AboutText(const AboutInputs& in, const MachineFacts& facts) {
    const std::string end = "\r\n";
    // The heading names the system the program runs on, not the Windows releases of old.
    std::string t = "Tolmara 2000 v2.153" + (facts.SystemName.empty() ? std::string() : " for " + facts.SystemName) +
                    end + end + end;
    auto line = [&](const std::string& s) { t += "\t" + s + end; };

    line(Msg(ToldrawText::PointsLabel) + std::to_string(in.Counters.Points) + Msg(ToldrawText::LinesLabelSpaced) +
         std::to_string(in.Counters.Lines) + Msg(ToldrawText::ArcsLabelSpaced) + std::to_string(in.Counters.Arcs));
    line("INI [" + platform::PathInText(in.IniPath) + "]" + std::string(17, ' '));
    line(Msg(ToldrawText::Memory) + Whole(facts.TotalMemoryBytes / (1020.76 * 1020.76)) + Msg(ToldrawText::Meg) +
         Whole(facts.AvailableMemoryBytes / 1024) + "Kb:" + std::to_string(in.LastElementIndex - CandidateSlotLast));
    line(Msg(ToldrawText::CPU) + std::to_string(facts.ProcessorType) + " " +
         ReadMachineRegistryValue(facts.Keys, Msg(ToldrawText::Identifier), ProcessorKey));
    line(Msg(ToldrawText::ScreenResolution) + std::to_string(facts.ScreenWidth) + " x " +
         std::to_string(facts.ScreenHeight));

    std::string os = ReadMachineRegistryValue(facts.Keys, Msg(ToldrawText::Version), WindowsKey);
    if (!os.empty()) {
        os += Msg(ToldrawText::VersionLabelSpaced) + ReadMachineRegistryValue(facts.Keys, "VersionNumber", WindowsKey);
    } else {
        // Each value is looked up by itself, so a missing one leaves its label standing with
        // nothing after it.
        os = ReadMachineRegistryValue(facts.Keys, "ProductName", WindowsNtKey) + Msg(ToldrawText::VersionLabelSpaced) +
             ReadMachineRegistryValue(facts.Keys, "CurrentVersion", WindowsNtKey) + Msg(ToldrawText::Build) +
             ReadMachineRegistryValue(facts.Keys, "CurrentBuildNumber", WindowsNtKey);
    }
    line(os);
    line(Msg(ToldrawText::Level) + platform::Trim(platform::NumberForm(in.LibraryVersion, 7)));
    return t + end + end;
}

}  // namespace draw
