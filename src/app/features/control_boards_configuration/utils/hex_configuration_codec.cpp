// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

#include <stdexcept>
#include <string>

namespace {
// Keeps a board's parameter images as lists of hex texts and lets callers read or change them as
// bytes, words, switch bits or nibbles. The indexed accessors find their image through table and
// their position through checkedByte, so an absent second image or a bad index throws before
// anything is touched. The switch and output writers pack their values into one word and pass it
// to writeParameter, which does the storing. Words lie low byte first, and an index counts bytes
// for byte access but words everywhere else.
QStringList normalised(const QStringList &texts, const char *what)
{
    QStringList out;
    out.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!HexUtils::isHexByte(texts.at(i)))
            throw HexFormatError(std::string(what) + ": byte " + std::to_string(i)
                                 + " is not two hexadecimal digits");
        out.append(texts.at(i).toLower());
    }
    return out;
}

// Both ends are allowed: with max 15, 15 passes while 16 and -1 throw. Writers call this before
// masking, since -1 & 0xFF would otherwise quietly become 255.
void checkRange(int value, int max, const char *what)
{
    if (value < 0 || value > max)
        throw std::invalid_argument(std::string(what) + " " + std::to_string(value) + " is outside 0-"
                                    + std::to_string(max));
}
} // namespace

void HexConfigurationCodec::initialize(const std::optional<QStringList> &parameters,
                                       const std::optional<QStringList> &parametersM2)
{
    // Both checked before either is stored.
    std::optional<QStringList> main = parameters ? std::optional(normalised(*parameters, "Parameter image"))
                                                 : std::nullopt;
    std::optional<QStringList> second =
        parametersM2 ? std::optional(normalised(*parametersM2, "Second-engine parameter image")) : std::nullopt;
    // An empty list still counts as a given image and replaces the old one; only an absent
    // argument keeps it.
    if (main)
        m_parameters = std::move(*main);
    if (second)
        m_parametersM2 = std::move(*second);
}

void HexConfigurationCodec::clearParametersM2()
{
    m_parametersM2.reset();
}

DeviceBytes HexConfigurationCodec::parameters() const
{
    return HexUtils::parseHexBytes(m_parameters);
}

std::optional<DeviceBytes> HexConfigurationCodec::parametersM2() const
{
    if (!m_parametersM2)
        return std::nullopt;
    return HexUtils::parseHexBytes(*m_parametersM2);
}

const QStringList &HexConfigurationCodec::table(ParameterImage image) const
{
    if (image == ParameterImage::main)
        return m_parameters;
    if (!m_parametersM2)
        throw std::logic_error("No second-engine parameter image is loaded");
    return *m_parametersM2;
}

QStringList &HexConfigurationCodec::table(ParameterImage image)
{
    // Goes through the const overload so that the test for a missing second image exists once.
    // Casting const away is valid because this object is not const here.
    return const_cast<QStringList &>(std::as_const(*this).table(image));
}

// Takes a 64-bit index because callers pass 2 * index + 1, which could overflow an int before the
// range test saw it.
qsizetype HexConfigurationCodec::checkedByte(ParameterImage image, qint64 index) const
{
    const QStringList &bytes = table(image);
    if (index < 0 || index >= bytes.size())
        throw std::out_of_range("Parameter byte " + std::to_string(index) + " is outside the image ("
                                + std::to_string(bytes.size()) + " bytes)");
    return qsizetype(index);
}

int HexConfigurationCodec::byteValue(ParameterImage image, qint64 index) const
{
    return HexUtils::parseHexByte(table(image).at(checkedByte(image, index)));
}

int HexConfigurationCodec::readParameter(int index, DataType width, ParameterImage image) const
{
    if (width == DataType::byte)
        return byteValue(image, index);
    // Index 3 reads bytes 6 and 7: with "34" and "12" there, the result is 52 + 256 * 18 = 4660
    // (0x1234).
    return byteValue(image, 2 * qint64(index)) + 256 * byteValue(image, 2 * qint64(index) + 1);
}

void HexConfigurationCodec::writeParameter(int index, DataType width, int value, ParameterImage image)
{
    if (width == DataType::byte) {
        checkRange(value, 0xFF, "Byte parameter value");
        const qsizetype at = checkedByte(image, index);
        table(image)[at] = HexUtils::toHexByte(value);
        return;
    }
    checkRange(value, 0xFFFF, "Word parameter value");
    // Both positions are checked before either byte is stored. In a 5-byte image, word 2 has byte
    // 4 but no byte 5, so the write throws and byte 4 keeps its value.
    const qsizetype lo = checkedByte(image, 2 * qint64(index));
    const qsizetype hi = checkedByte(image, 2 * qint64(index) + 1);
    QStringList &bytes = table(image);
    bytes[lo] = HexUtils::toHexByte(value & 0xFF);
    bytes[hi] = HexUtils::toHexByte(value >> 8);
}

QList<int> HexConfigurationCodec::readDipSwitches(int index, ParameterImage image) const
{
    const int word = readParameter(index, DataType::word, image);
    QList<int> bits;
    bits.reserve(16);
    // The lowest bit comes first: the word 5 gives 1, 0, 1 and then thirteen zeros.
    for (int k = 0; k < 16; ++k)
        bits.append((word >> k) & 1);
    return bits;
}

void HexConfigurationCodec::writeDipSwitches(int index, const QList<int> &bits, ParameterImage image)
{
    if (bits.size() > 16)
        throw std::invalid_argument("A DIP-switch word holds 16 switches, not " + std::to_string(bits.size()));
    int word = 0;
    for (qsizetype k = 0; k < bits.size(); ++k) {
        if (bits.at(k) != 0 && bits.at(k) != 1)
            throw std::invalid_argument("DIP switch " + std::to_string(k) + " must be 0 or 1, not "
                                        + std::to_string(bits.at(k)));
        // Switches missing from a short list stay 0 in the word, so they are switched off, not
        // kept: {1, 0, 1} stores 5 and clears bits 3 to 15.
        word |= bits.at(k) << k;
    }
    writeParameter(index, DataType::word, word, image);
}

QList<int> HexConfigurationCodec::readOutput(int index, ParameterImage image) const
{
    const int lo = byteValue(image, 2 * qint64(index));
    const int hi = byteValue(image, 2 * qint64(index) + 1);
    // Bytes 0x21 and 0x43 give {1, 2, 3, 4}.
    return {lo & 0xF, lo >> 4, hi & 0xF, hi >> 4};
}

void HexConfigurationCodec::writeOutput(int index, const QList<int> &nibbles, ParameterImage image)
{
    // The wrong count throws a different type each way: std::out_of_range for too few,
    // std::invalid_argument for too many. Both tests come before the at() calls below, which need
    // four elements.
    if (nibbles.size() < 4)
        throw std::out_of_range("An output needs 4 values, not " + std::to_string(nibbles.size()));
    if (nibbles.size() > 4)
        throw std::invalid_argument("An output takes 4 values, not " + std::to_string(nibbles.size()));
    // Each value must fit its four bits before packing; a 16 in the first place would set the
    // lowest bit of the second.
    for (const int n : nibbles)
        checkRange(n, 0xF, "Output value");
    // The inverse of readOutput: {1, 2, 3, 4} packs to 0x4321, which writeParameter stores as 0x21
    // and then 0x43.
    const int word = (nibbles.at(1) << 4 | nibbles.at(0)) | (nibbles.at(3) << 4 | nibbles.at(2)) << 8;
    writeParameter(index, DataType::word, word, image);
}
