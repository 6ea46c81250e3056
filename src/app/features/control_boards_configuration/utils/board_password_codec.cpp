// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/board_password_codec.h"

#include "models/bluetooth/bluetooth_failures.h"

#include <stdexcept>

namespace BoardPasswordCodec {

// Each value becomes the character with the same code, so 65, 49 gives "A1"; no bytes give an
// empty text.
QString decode(const DeviceBytes &bytes)
{
    QString text;
    for (const int b : bytes) {
        if (b < 0 || b > 255)
            throw BluetoothOperationFailure(QStringLiteral("Board password holds a value outside 0-255"));
        text.append(QChar(b));
    }
    return text;
}

bool isSet(const QString &password)
{
    // Five or seven characters count as no password, just like an empty text.
    return password.size() == 6;
}

DeviceBytes encode(const QString &password)
{
    DeviceBytes out;
    for (const QChar c : password) {
        // Checked before appending, so every byte returned lies within 32-126; "é" (233) throws
        // and no partial result is returned.
        if (c.unicode() < 32 || c.unicode() > 126)
            throw std::invalid_argument("A board password holds printable ASCII characters only");
        out.append(c.unicode());
    }
    return out;
}

} // namespace BoardPasswordCodec
