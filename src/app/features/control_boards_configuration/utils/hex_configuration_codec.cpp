// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

#include <stdexcept>
#include <string>

namespace {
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
    if (main)
        m_parameters = std::move(*main);
    if (second)
        m_parametersM2 = std::move(*second);
}

bool HexConfigurationCodec::fillFromRead(quint64 ticket, const QStringList &parameters,
                                         const std::optional<QStringList> &parametersM2)
{
    if (ticket == 0 || ticket != m_newestRead)
        return false;
    initialize(parameters, parametersM2);
    if (!parametersM2) // one engine: no second image left from an earlier board or entry
        clearParametersM2();
    m_filledBy = ticket;
    return true;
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

const QStringList &HexConfigurationCodec::selected() const
{
    if (!m_useParametersM2)
        return m_parameters;
    if (!m_parametersM2)
        throw std::logic_error("No second-engine parameter image is loaded");
    return *m_parametersM2;
}

QStringList &HexConfigurationCodec::selected()
{
    return const_cast<QStringList &>(std::as_const(*this).selected());
}

qsizetype HexConfigurationCodec::checkedByte(qint64 index) const
{
    const QStringList &table = selected();
    if (index < 0 || index >= table.size())
        throw std::out_of_range("Parameter byte " + std::to_string(index) + " is outside the image ("
                                + std::to_string(table.size()) + " bytes)");
    return qsizetype(index);
}

int HexConfigurationCodec::byteValue(qint64 index) const
{
    return HexUtils::parseHexByte(selected().at(checkedByte(index)));
}

int HexConfigurationCodec::readParameter(int index, DataType width) const
{
    if (width == DataType::byte)
        return byteValue(index);
    return byteValue(2 * qint64(index)) + 256 * byteValue(2 * qint64(index) + 1);
}

void HexConfigurationCodec::writeParameter(int index, DataType width, int value)
{
    if (width == DataType::byte) {
        checkRange(value, 0xFF, "Byte parameter value");
        const qsizetype at = checkedByte(index);
        selected()[at] = HexUtils::toHexByte(value);
        return;
    }
    checkRange(value, 0xFFFF, "Word parameter value");
    const qsizetype lo = checkedByte(2 * qint64(index));
    const qsizetype hi = checkedByte(2 * qint64(index) + 1);
    QStringList &table = selected();
    table[lo] = HexUtils::toHexByte(value & 0xFF);
    table[hi] = HexUtils::toHexByte(value >> 8);
}

QList<int> HexConfigurationCodec::readDipSwitches(int index) const
{
    const int word = readParameter(index, DataType::word);
    QList<int> bits;
    bits.reserve(16);
    for (int k = 0; k < 16; ++k)
        bits.append((word >> k) & 1);
    return bits;
}

void HexConfigurationCodec::writeDipSwitches(int index, const QList<int> &bits)
{
    if (bits.size() > 16)
        throw std::invalid_argument("A DIP-switch word holds 16 switches, not " + std::to_string(bits.size()));
    int word = 0;
    for (qsizetype k = 0; k < bits.size(); ++k) {
        if (bits.at(k) != 0 && bits.at(k) != 1)
            throw std::invalid_argument("DIP switch " + std::to_string(k) + " must be 0 or 1, not "
                                        + std::to_string(bits.at(k)));
        word |= bits.at(k) << k;
    }
    writeParameter(index, DataType::word, word);
}

QList<int> HexConfigurationCodec::readOutput(int index) const
{
    const int lo = byteValue(2 * qint64(index));
    const int hi = byteValue(2 * qint64(index) + 1);
    return {lo & 0xF, lo >> 4, hi & 0xF, hi >> 4};
}

void HexConfigurationCodec::writeOutput(int index, const QList<int> &nibbles)
{
    if (nibbles.size() < 4)
        throw std::out_of_range("An output needs 4 values, not " + std::to_string(nibbles.size()));
    if (nibbles.size() > 4)
        throw std::invalid_argument("An output takes 4 values, not " + std::to_string(nibbles.size()));
    for (const int n : nibbles)
        checkRange(n, 0xF, "Output value");
    const int word = (nibbles.at(1) << 4 | nibbles.at(0)) | (nibbles.at(3) << 4 | nibbles.at(2)) << 8;
    writeParameter(index, DataType::word, word);
}
