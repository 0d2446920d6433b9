#include "updater/data/MessageTable.h"

#include "updater/data/ChartLayouts.h"

namespace tvx {

const char* MessageText(int code)
{
    switch (code) {
        case kResultProfileNotProduced:
            return "Error: Can not generate updated profile. Please check other releated file.";
        case kResultNoMemory:
        case kResultNoWorkingMemory:
            return "Error: Insufficient memory. Please increase application memory.";
        case kResultSamplingFailed:
            return "Error: Can not generate updated profile. Please check the base profile and the Lab profile in the "
                   "profile folder.";
        case kResultUnusableMeasurements:
            return "Error: Can not generate updated profile. The measurement data can not be used.";
        default:
            return "";
    }
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    constexpr std::string_view kSlot = "{}";
    std::string text;
    const std::string_view* value = values.begin();
    std::size_t at = 0;
    for (std::size_t slot = pattern.find(kSlot); slot != std::string_view::npos && value != values.end();
         slot = pattern.find(kSlot, at)) {
        text.append(pattern.substr(at, slot - at)).append(*value++);
        at = slot + kSlot.size();
    }
    return text.append(pattern.substr(at));
}

void PatchList::Add(const std::uint8_t cmyk[4])
{
    if (count_ < kListed) listed_ += (count_ > 0 ? ", " : " ") + DevicePercentText(cmyk);
    ++count_;
}

std::string PatchList::Text() const
{
    if (count_ <= kListed) return listed_;
    return listed_ + FillText(kTextMoreListed, {std::to_string(count_ - kListed)});
}

const char* LoadFailureText(LoadResult result)
{
    switch (result) {
        case LoadResult::CannotOpen:
            return kTextCanNotRead;
        case LoadResult::BadFormat:
            return kTextFileFormat;
        case LoadResult::UnknownFormat:
            return kTextUnknownFormat;
        case LoadResult::Ok:
            break;
    }
    return "";
}

}  // namespace tvx
