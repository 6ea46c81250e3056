// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/hex_utils.h"

#include <QStringList>

#include <optional>

/// Which of a board's parameter images an accessor works on: the main one,
/// or the second engine's (boards whose model has two or more engines).
enum class ParameterImage { main, secondEngine };

/// A board's parameter image(s) while the user configures it: filled after
/// reading a board or loading a saved configuration, changed by the editors
/// through typed accessors, written back whole. Bytes are kept as two-digit
/// lower-case hex texts.
///
/// A plain value: each board configuration workflow owns one for its life
/// and hands it to its editors, so one board's images never reach another
/// board. Every accessor names the image it works on; the second image must
/// then be there. Writers check their values first; a refused write leaves
/// both images as they were.
class HexConfigurationCodec {
public:
    HexConfigurationCodec() = default;

    /// Replaces the main image when `parameters` is given and the second
    /// image when `parametersM2` is given; an absent argument keeps what is
    /// there. Throws HexFormatError (and changes nothing) when a text is not
    /// two hexadecimal digits; texts are stored in lower case.
    void initialize(const std::optional<QStringList> &parameters, const std::optional<QStringList> &parametersM2);
    /// Leaves the working copy without a second image (a board or saved
    /// configuration of a single-engine model).
    void clearParametersM2();

    /// The main image as integers.
    [[nodiscard]] DeviceBytes parameters() const;
    /// The second image as integers; absent when there is none.
    [[nodiscard]] std::optional<DeviceBytes> parametersM2() const;
    /// The images as stored, for the saved configuration text.
    [[nodiscard]] const QStringList &parameterTexts() const { return m_parameters; }
    [[nodiscard]] const std::optional<QStringList> &parametersM2Texts() const { return m_parametersM2; }

    /// byte: byte[index]; word: byte[2i] + 256 * byte[2i+1].
    [[nodiscard]] int readParameter(int index, DataType width, ParameterImage image = ParameterImage::main) const;
    /// Throws std::invalid_argument for a value outside 0-255 (byte) or
    /// 0-65535 (word).
    void writeParameter(int index, DataType width, int value, ParameterImage image = ParameterImage::main);
    /// 16 values 0/1; element k is bit k of the word at `index`.
    [[nodiscard]] QList<int> readDipSwitches(int index, ParameterImage image = ParameterImage::main) const;
    /// At most 16 values, each 0 or 1; element k becomes bit k.
    void writeDipSwitches(int index, const QList<int> &bits, ParameterImage image = ParameterImage::main);
    /// [low nibble of byte 2i, high nibble of byte 2i, low of 2i+1, high of 2i+1].
    [[nodiscard]] QList<int> readOutput(int index, ParameterImage image = ParameterImage::main) const;
    /// Exactly four values 0-15 in readOutput's order.
    void writeOutput(int index, const QList<int> &nibbles, ParameterImage image = ParameterImage::main);

    bool operator==(const HexConfigurationCodec &) const = default;

private:
    /// The image `image`; throws std::logic_error for a second image that is not there.
    [[nodiscard]] const QStringList &table(ParameterImage image) const;
    QStringList &table(ParameterImage image);
    /// Checked position of byte `index` in `image`.
    [[nodiscard]] qsizetype checkedByte(ParameterImage image, qint64 index) const;
    [[nodiscard]] int byteValue(ParameterImage image, qint64 index) const;

    QStringList m_parameters;
    std::optional<QStringList> m_parametersM2;
};
