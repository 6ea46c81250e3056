// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "core/enums/enums.h"
#include "core/utils/hex_utils.h"

#include <QStringList>

#include <optional>

/// The one working copy of a board's parameter image(s) while the user
/// configures it: filled after reading a board or loading a saved
/// configuration, changed by the editors through typed accessors, written
/// back whole. Bytes are kept as two-digit lower-case hex texts.
///
/// Every accessor works on the selected image: the second-engine image while
/// `useParametersM2` is on, else the main one. Writers check their values
/// first; a refused write leaves both images as they were.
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

    /// The main image as integers (ignores the selector).
    [[nodiscard]] DeviceBytes parameters() const;
    /// The second image as integers; absent when there is none.
    [[nodiscard]] std::optional<DeviceBytes> parametersM2() const;
    /// The images as stored, for the saved configuration text.
    [[nodiscard]] const QStringList &parameterTexts() const { return m_parameters; }
    [[nodiscard]] const std::optional<QStringList> &parametersM2Texts() const { return m_parametersM2; }

    [[nodiscard]] bool useParametersM2() const { return m_useParametersM2; }
    void setUseParametersM2(bool use) { m_useParametersM2 = use; }

    /// Which board's read the working copy holds. Each configuration read
    /// takes a new ticket when it starts (`beginRead`); only the newest read
    /// fills the copy (`fillFromRead`), so a read that ends after a later one
    /// began, on this board or another, never replaces what that one brings.
    /// The ticket of the read that filled it is kept: a workflow sends the
    /// copy only while no other workflow's read has filled it since
    /// (`filledByAnotherRead`). Tickets start at 1; 0 is "no read".
    quint64 beginRead() { return m_newestRead = ++m_lastTicket; }
    /// Fills the copy with a board's images (no second image: none is
    /// kept) when `ticket` is still the newest read; false when it was
    /// dropped. A malformed text throws HexFormatError and changes nothing.
    bool fillFromRead(quint64 ticket, const QStringList &parameters, const std::optional<QStringList> &parametersM2);
    /// The copy was filled by a read other than `ticket` (none: never filled by a read).
    [[nodiscard]] bool filledByAnotherRead(quint64 ticket) const { return m_filledBy != 0 && m_filledBy != ticket; }

    /// byte: byte[index]; word: byte[2i] + 256 * byte[2i+1].
    [[nodiscard]] int readParameter(int index, DataType width) const;
    /// Throws std::invalid_argument for a value outside 0-255 (byte) or
    /// 0-65535 (word).
    void writeParameter(int index, DataType width, int value);
    /// 16 values 0/1; element k is bit k of the word at `index`.
    [[nodiscard]] QList<int> readDipSwitches(int index) const;
    /// At most 16 values, each 0 or 1; element k becomes bit k.
    void writeDipSwitches(int index, const QList<int> &bits);
    /// [low nibble of byte 2i, high nibble of byte 2i, low of 2i+1, high of 2i+1].
    [[nodiscard]] QList<int> readOutput(int index) const;
    /// Exactly four values 0-15 in readOutput's order.
    void writeOutput(int index, const QList<int> &nibbles);

private:
    [[nodiscard]] const QStringList &selected() const;
    QStringList &selected();
    /// Checked position of byte `index` in the selected image.
    [[nodiscard]] qsizetype checkedByte(qint64 index) const;
    [[nodiscard]] int byteValue(qint64 index) const;

    QStringList m_parameters;
    std::optional<QStringList> m_parametersM2;
    bool m_useParametersM2 = false;
    quint64 m_lastTicket = 0;
    quint64 m_newestRead = 0;
    quint64 m_filledBy = 0;
};
