// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The parameter image working copy under any image and any sequence of edits:
// a refused edit changes nothing, an accepted one reads back.
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "fuzz_support.h"

#include <exception>

// Builds a working copy from one or two generated images, then applies a generated series of
// writes, reads, clears and re-initialisations until the input runs out. The texts of both images
// are saved before each step and compared after a step that threw, while accepted writes are read
// back at once. The selected image carries over from step to step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    HexConfigurationCodec codec;
    const int mainSize = in.byte() % 64;
    const int secondSize = in.byte() % 64;
    DeviceBytes main;
    DeviceBytes second;
    for (int i = 0; i < mainSize; ++i)
        main.append(in.byte());
    for (int i = 0; i < secondSize; ++i)
        second.append(in.byte());
    // An odd secondSize supplies a second image, so one that is present here has at least one
    // byte; the main image may be empty. The call stands outside any try, so these well-formed
    // texts must be accepted.
    codec.initialize(HexUtils::toHexBytes(main), secondSize % 2 ? std::optional(HexUtils::toHexBytes(second)) : std::nullopt);
    ParameterImage image = ParameterImage::main;

    while (!in.empty()) {
        const int op = in.byte() % 9;
        const int index = in.number();
        const int value = in.number() * (in.byte() % 4 == 0 ? 7 : 1);
        const QStringList before = codec.parameterTexts();
        const std::optional<QStringList> beforeM2 = codec.parametersM2Texts();
        bool accepted = true;
        try {
            switch (op) {
            case 0:
                codec.writeParameter(index, DataType::byte, value, image);
                // Equality rules out silent truncation: 300 written as a byte must be refused,
                // since keeping its low eight bits would read back as 44.
                FUZZ_CHECK(codec.readParameter(index, DataType::byte, image) == value);
                break;
            case 1:
                codec.writeParameter(index, DataType::word, value, image);
                FUZZ_CHECK(codec.readParameter(index, DataType::word, image) == value);
                break;
            case 2: {
                QList<int> bits;
                for (int k = 0; k < (value & 0x1F); ++k)
                    bits.append(in.byte() % 3 == 2 ? 2 : (in.byte() & 1));
                codec.writeDipSwitches(index, bits, image);
                const QList<int> back = codec.readDipSwitches(index, image);
                FUZZ_CHECK(back.size() == 16);
                // A short list reads back padded: 1, 0, 1 must return as those three followed by
                // thirteen zeros.
                for (qsizetype k = 0; k < 16; ++k)
                    FUZZ_CHECK(back.at(k) == (k < bits.size() ? bits.at(k) : 0));
                break;
            }
            case 3: {
                QList<int> nibbles;
                for (int k = 0; k < (value & 7); ++k)
                    nibbles.append(static_cast<int8_t>(in.byte()) / 8);
                codec.writeOutput(index, nibbles, image);
                FUZZ_CHECK(codec.readOutput(index, image) == nibbles);
                break;
            }
            case 4: {
                const int v = codec.readParameter(index, value & 1 ? DataType::word : DataType::byte, image);
                FUZZ_CHECK(v >= 0 && v <= 0xFFFF);
                break;
            }
            case 5:
                for (const int n : codec.readOutput(index, image))
                    FUZZ_CHECK(n >= 0 && n <= 15);
                break;
            case 6:
                image = value & 1 ? ParameterImage::secondEngine : ParameterImage::main;
                break;
            case 7:
                codec.clearParametersM2();
                break;
            case 8: {
                // Free text image: only two-digit hex texts are taken.
                QStringList texts;
                for (int k = 0; k < (value & 7); ++k)
                    texts.append(QString::fromLatin1(QByteArray(1, char(in.byte())) + char(in.byte())));
                // Bits 3 and 4 of value choose which images get the texts: 27 (16 + 8 + 3) gives
                // three texts to both, 3 gives none to either.
                codec.initialize(value & 8 ? std::optional(texts) : std::nullopt, value & 16 ? std::optional(texts) : std::nullopt);
                break;
            }
            }
        } catch (const std::exception &) {
            accepted = false;
        }
        if (!accepted) {
            // A read-back that throws also lands here, so a write that changed the texts and then
            // cannot be read trips this check.
            FUZZ_CHECK(codec.parameterTexts() == before);
            FUZZ_CHECK(codec.parametersM2Texts() == beforeM2);
        }
        for (const QString &t : codec.parameterTexts())
            FUZZ_CHECK(HexUtils::isHexByte(t) && t == t.toLower());
        FUZZ_CHECK(codec.parameters().size() == codec.parameterTexts().size());
    }
    return 0;
}
