#include "updater/data/CxfFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <pugixml.hpp>

#include "color/ColorConv.h"
#include "color/SpectralXyz.h"
#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

constexpr std::string_view kCxf3Namespace = "http://colorexchangeformat.com/CxF3-core";
// Where the root element and its namespace must show: a CxF3 file opens
// with them after at most an XML declaration and a comment or two.
constexpr std::size_t kSniffBytes = 4096;
// Beyond these a value is no reflectance measurement but a broken file.
constexpr double kMaxXyz = 1000.0;
constexpr double kMaxLab = 500.0;
// Spectral values above this are on the percent scale (see CgatsFile).
constexpr double kPercentScaleLimit = 2.0;
// 1 nm steps over the visible range stay below this; longer is no spectrum.
// Shorter steps than the weights' are read, to be refused with their range.
constexpr std::size_t kMaxBands = 1024;

std::string_view LocalName(const char* name)
{
    const std::string_view whole(name);
    const std::size_t colon = whole.find(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// The first child element of `node` whose name, without its namespace
// prefix, is `local`.
pugi::xml_node Child(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
    }
    return {};
}

// The namespace the root element's own prefix (or the default) stands for.
std::string_view NamespaceOf(pugi::xml_node element)
{
    const std::string_view name(element.name());
    const std::size_t colon = name.find(':');
    const std::string attribute =
        colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
    return element.attribute(attribute.c_str()).value();
}

// A decimal number and nothing else (no inf, nan or hexadecimal).
bool ParseNumber(std::string_view text, double& value)
{
    // from_chars takes no plus sign; the minus it reads itself.
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() <= sign || !(std::isdigit(static_cast<unsigned char>(text[sign])) || text[sign] == '.'))
        return false;
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string_view Trimmed(const char* text)
{
    std::string_view view(text);
    const std::size_t first = view.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return view.substr(first, view.find_last_not_of(" \t\r\n") - first + 1);
}

// What a ColorSpecification says: whether its colorimetry is D50 and 2°
// (a specification silent on either is taken as such), and the wavelengths
// of its spectra.
struct Specification {
    bool d50TwoDegree = true;
    int startNm = 0;
    int incrementNm = 10;
};

std::map<std::string, Specification> ReadSpecifications(pugi::xml_node resources)
{
    std::map<std::string, Specification> specifications;
    for (pugi::xml_node node : Child(resources, "ColorSpecificationCollection").children()) {
        if (LocalName(node.name()) != "ColorSpecification") continue;
        Specification spec;
        const pugi::xml_node tristimulus = Child(node, "TristimulusSpec");
        const std::string_view illuminant = Trimmed(Child(tristimulus, "Illuminant").text().get());
        const std::string_view observer = Trimmed(Child(tristimulus, "Observer").text().get());
        spec.d50TwoDegree = (illuminant.empty() || illuminant.substr(0, 3) == "D50") &&
                            (observer.empty() || observer.substr(0, 1) == "2");
        const pugi::xml_node range = Child(Child(node, "MeasurementSpec"), "WavelengthRange");
        spec.startNm = range.attribute("StartWL").as_int(0);
        spec.incrementNm = range.attribute("Increment").as_int(10);
        specifications[node.attribute("Id").value()] = spec;
    }
    return specifications;
}

enum class ColorKind { None, Xyz, Lab, Spectral };

struct RawObject {
    std::string name;
    int bytes[4] = {0, 0, 0, 0};
    ColorKind kind = ColorKind::None;
    std::vector<double> values;
    int startNm = 0;
    int stepNm = 0;
};

using Specifications = std::map<std::string, Specification>;

const Specification* SpecificationOf(pugi::xml_node element, const Specifications& specifications)
{
    static const Specification kSilent{};
    const auto found = specifications.find(element.attribute("ColorSpecification").value());
    return found == specifications.end() ? &kSilent : &found->second;
}

// The three named children of a ColorCIELab or ColorCIEXYZ element.
bool ReadTriple(pugi::xml_node element, const char* const (&names)[3], double limit, std::vector<double>& values)
{
    values.assign(3, 0.0);
    for (int i = 0; i < 3; ++i) {
        if (!ParseNumber(Trimmed(Child(element, names[i]).text().get()), values[i])) return false;
        if (!(std::fabs(values[i]) <= limit)) return false;
    }
    return true;
}

bool ReadSpectrum(pugi::xml_node element, const Specification& spec, RawObject& object)
{
    object.values.clear();
    std::string_view rest(element.text().get());
    for (std::size_t start = rest.find_first_not_of(" \t\r\n"); start != std::string_view::npos;
         start = rest.find_first_not_of(" \t\r\n")) {
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find_first_of(" \t\r\n"), rest.size());
        double value = 0;
        if (object.values.size() >= kMaxBands || !ParseNumber(rest.substr(0, end), value)) return false;
        if (!(std::fabs(value) <= kMaxXyz)) return false;
        object.values.push_back(value);
        rest.remove_prefix(end);
    }
    object.startNm = element.attribute("StartWL").as_int(spec.startNm);
    object.stepNm = element.attribute("Increment").as_int(spec.incrementNm);
    return !object.values.empty();
}

// The object's colour: XYZ, else Lab, each only where its specification is
// D50 and 2° as in the measurement files of other formats, else its
// spectrum (weighted for D50 and 2° here). False when a value present does
// not read.
bool ReadObjectColor(pugi::xml_node colorValues, const Specifications& specifications, RawObject& object)
{
    static constexpr const char* kXyz[3] = {"X", "Y", "Z"};
    static constexpr const char* kLab[3] = {"L", "A", "B"};
    const struct {
        const char* element;
        ColorKind kind;
    } kOrder[] = {
        {"ColorCIEXYZ", ColorKind::Xyz}, {"ColorCIELab", ColorKind::Lab}, {"ReflectanceSpectrum", ColorKind::Spectral}};
    for (const auto& candidate : kOrder) {
        for (pugi::xml_node element : colorValues.children()) {
            if (LocalName(element.name()) != candidate.element) continue;
            const Specification& spec = *SpecificationOf(element, specifications);
            if (candidate.kind != ColorKind::Spectral && !spec.d50TwoDegree) continue;
            const bool read = candidate.kind == ColorKind::Spectral ? ReadSpectrum(element, spec, object)
                              : candidate.kind == ColorKind::Lab    ? ReadTriple(element, kLab, kMaxLab, object.values)
                                                                    : ReadTriple(element, kXyz, kMaxXyz, object.values);
            if (!read) return false;
            object.kind = candidate.kind;
            return true;
        }
    }
    return true;
}

// The CMYK device values in percent; false when the object has none.
bool ReadDeviceValues(pugi::xml_node object, int bytes[4], bool& broken)
{
    static constexpr const char* kInks[4] = {"Cyan", "Magenta", "Yellow", "Black"};
    const pugi::xml_node cmyk = Child(Child(object, "DeviceColorValues"), "ColorCMYK");
    if (!cmyk) return false;
    for (int ink = 0; ink < 4; ++ink) {
        double percent = 0;
        if (!ParseNumber(Trimmed(Child(cmyk, kInks[ink]).text().get()), percent)) {
            broken = true;
            return false;
        }
        bytes[ink] = PercentValueToByte(percent);
    }
    return true;
}

std::string ObjectMessage(const std::string& name, const char* what) { return FillText(kTextCxfObject, {name, what}); }

// Every object with CMYK device values, in file order.
bool ReadObjects(pugi::xml_node resources, std::vector<RawObject>& objects, std::string& message)
{
    const Specifications specifications = ReadSpecifications(resources);
    for (pugi::xml_node node : Child(resources, "ObjectCollection").children()) {
        if (LocalName(node.name()) != "Object") continue;
        RawObject object;
        object.name = node.attribute("Name").value();
        bool broken = false;
        if (!ReadDeviceValues(node, object.bytes, broken)) {
            if (!broken) continue;
            message = ObjectMessage(object.name, kTextCxfCmykNotNumbers);
            return false;
        }
        if (!ReadObjectColor(Child(node, "ColorValues"), specifications, object)) {
            message = ObjectMessage(object.name, kTextCxfValueBroken);
            return false;
        }
        if (object.kind == ColorKind::None) {
            message = ObjectMessage(object.name, kTextCxfNoColour);
            return false;
        }
        objects.push_back(std::move(object));
    }
    return true;
}

bool ObjectXyz(const RawObject& object, double spectralScale, double xyz[3], std::string& message)
{
    const std::vector<double>& v = object.values;
    if (object.kind == ColorKind::Spectral) {
        std::vector<double> reflectance(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) reflectance[i] = v[i] * spectralScale;
        const int count = static_cast<int>(v.size());
        if (SpectrumToXyz(reflectance.data(), object.startNm, object.stepNm, count, xyz)) return true;
        // In 64 bits: the start and the step come from the file.
        const long long lastNm = object.startNm + static_cast<long long>(count - 1) * object.stepNm;
        message = SpectralRangeMessage(object.startNm, lastNm, object.stepNm);
        return false;
    }
    if (object.kind == ColorKind::Lab) {
        const ColorTriple converted = LabToXyz(ColorTriple{{float(v[0]), float(v[1]), float(v[2])}}, D50White100);
        for (int i = 0; i < 3; ++i) xyz[i] = converted.v[i];
        return true;
    }
    for (int i = 0; i < 3; ++i) xyz[i] = v[i];
    return true;
}

double SpectralScale(const std::vector<RawObject>& objects)
{
    double largest = 0.0;
    for (const RawObject& object : objects) {
        if (object.kind != ColorKind::Spectral) continue;
        for (const double value : object.values) largest = std::max(largest, value);
    }
    return largest > kPercentScaleLimit ? 0.01 : 1.0;
}

}  // namespace

bool IsCxfText(std::string_view text)
{
    text = SkipByteOrderMark(text);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '<') return false;
    return text.substr(0, kSniffBytes).find(kCxf3Namespace) != std::string_view::npos;
}

int ReadCxfPatches(std::string_view text, std::vector<CgatsPatch>& patches, std::string& message)
{
    message = kTextFileFormat;
    patches.clear();
    if (text.size() > kMaxCgatsBytes) return 0;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        message += "\nXML: " + std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset) + ".";
        return 0;
    }
    const pugi::xml_node root = document.document_element();
    if (LocalName(root.name()) != "CxF" || NamespaceOf(root) != kCxf3Namespace) {
        message += "\nThe XML file is no CxF3 file.";
        return 0;
    }
    std::vector<RawObject> objects;
    if (!ReadObjects(Child(root, "Resources"), objects, message)) return 0;
    const double spectralScale = SpectralScale(objects);
    for (const RawObject& object : objects) {
        CgatsPatch patch{};
        if (!ObjectXyz(object, spectralScale, patch.xyz, message)) return 0;
        // Device values outside 0..100 % are no patch of any chart.
        if (object.bytes[0] < 0 || object.bytes[1] < 0 || object.bytes[2] < 0 || object.bytes[3] < 0) continue;
        for (int ink = 0; ink < 4; ++ink) patch.cmyk[ink] = static_cast<std::uint8_t>(object.bytes[ink]);
        patches.push_back(patch);
    }
    if (patches.empty()) {
        message = kTextCxfNoCmyk;
        return 0;
    }
    message.clear();
    return 1;
}

}  // namespace tvx
