#include "updater/data/MessageTable.h"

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
