#include "updater/icc/BigEndian.h"

#include <cstring>

namespace tvx {

bool ByteReader::U8(std::size_t position, std::uint8_t& value) const
{
    if (!Has(position, 1)) return false;
    value = data_[position];
    return true;
}

bool ByteReader::U16(std::size_t position, std::uint16_t& value) const
{
    if (!Has(position, 2)) return false;
    value = GetU16(data_ + position);
    return true;
}

bool ByteReader::U32(std::size_t position, std::uint32_t& value) const
{
    if (!Has(position, 4)) return false;
    value = GetU32(data_ + position);
    return true;
}

bool ByteReader::Bytes(std::size_t position, std::size_t length, std::uint8_t* destination) const
{
    if (!Has(position, length)) return false;
    if (length > 0) std::memcpy(destination, data_ + position, length);
    return true;
}

bool ByteReader::Sub(std::size_t position, std::size_t length, ByteReader& view) const
{
    if (!Has(position, length)) return false;
    view = ByteReader(data_ + position, length);
    return true;
}

}  // namespace tvx
