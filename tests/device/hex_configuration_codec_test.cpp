// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds an image of `size` zero bytes as two-digit texts and then replaces single ones by byte
// position. Keys must be below `size`, as the list is not grown.
QStringList image(int size, const QMap<int, QString> &bytes = {})
{
    QStringList out(size, QStringLiteral("00"));
    for (auto it = bytes.begin(); it != bytes.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

TEST(HexConfigurationCodec, FreshCodecIsEmpty)
{
    HexConfigurationCodec codec;
    EXPECT_TRUE(codec.parameters().isEmpty());
    EXPECT_FALSE(codec.parametersM2().has_value());
    // Before initialize the main image exists but is empty, so a read is out of range. The second
    // image does not exist at all, which is an error of its own kind.
    EXPECT_THROW((void)codec.readParameter(0, DataType::byte), std::out_of_range);
    EXPECT_THROW((void)codec.readParameter(0, DataType::byte, ParameterImage::secondEngine), std::logic_error);
}

TEST(HexConfigurationCodec, AccessorsOnTheBoardsLayout)
{
    HexConfigurationCodec codec;
    // Word and output indexes count pairs of bytes, byte indexes single bytes. Word 3 is therefore
    // bytes 6 and 7, low byte first: 34 12 reads as 0x1234. Output 2 is bytes 4 and 5, each giving
    // its low nibble first: 21 43 reads as 1, 2, 3, 4.
    codec.initialize(image(8, {{4, "21"}, {5, "43"}, {6, "34"}, {7, "12"}}), std::nullopt);
    EXPECT_EQ(codec.readParameter(3, DataType::word), 0x1234);
    EXPECT_EQ(codec.readParameter(6, DataType::byte), 0x34);
    EXPECT_EQ(codec.readOutput(2), QList<int>({1, 2, 3, 4}));

    codec.writeParameter(3, DataType::word, 0xBEEF);
    EXPECT_EQ(codec.parameterTexts().mid(6, 2), QStringList({"ef", "be"}));
    // 4660 is 0x1234, so this puts back the bytes the image started with.
    codec.writeParameter(3, DataType::word, 4660);
    EXPECT_EQ(codec.parameterTexts().mid(6, 2), QStringList({"34", "12"}));
    codec.writeParameter(5, DataType::byte, 10);
    EXPECT_EQ(codec.parameterTexts().at(5), "0a");
    codec.writeOutput(2, {1, 2, 3, 4});
    EXPECT_EQ(codec.parameterTexts().mid(4, 2), QStringList({"21", "43"}));

    // As a word the bytes 01 80 are 0x8001. Switch 0 is bit 0 and switch 15 is bit 15, so just the
    // two outer switches are on.
    codec.initialize(image(2, {{0, "01"}, {1, "80"}}), std::nullopt);
    QList<int> bits(16, 0);
    bits[0] = 1;
    bits[15] = 1;
    EXPECT_EQ(codec.readDipSwitches(0), bits);
    // Clears the word first, so that the bytes found afterwards can only come from the switch
    // write.
    codec.writeParameter(0, DataType::word, 0);
    codec.writeDipSwitches(0, bits);
    EXPECT_EQ(codec.parameterTexts(), QStringList({"01", "80"}));
    // Fewer than 16 switches clear the rest.
    codec.writeDipSwitches(0, {0, 1});
    // Switch 1 alone gives 0x0002. The earlier 80 in the high byte is gone, because the write
    // replaces the whole word.
    EXPECT_EQ(codec.parameterTexts(), QStringList({"02", "00"}));
    EXPECT_EQ(codec.parameters(), DeviceBytes({2, 0}));
}

TEST(HexConfigurationCodec, RoundTripsOnOneAndTwoEngineImages)
{
    struct Write {
        int index;
        DataType width;
        int value;
    };
    // Values at the limits of both widths, up to word 7, whose bytes 14 and 15 end the 16-byte
    // image. 0x0100 has unequal halves, so swapped bytes would show. Each value is read back
    // before the next write, so entries may overlap.
    const QList<Write> writes = {{0, DataType::byte, 0},   {1, DataType::byte, 255}, {1, DataType::word, 0},
                                 {2, DataType::word, 1},   {3, DataType::word, 65535}, {9, DataType::byte, 0x80},
                                 {7, DataType::word, 0x0100}};
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "second engine" : "main image");
        HexConfigurationCodec codec;
        // The main image is all zero in both rounds, which lets the check at the end detect a
        // write that went to the wrong image.
        codec.initialize(image(16), second ? std::optional(image(16, {{0, "AA"}})) : std::nullopt);
        const ParameterImage which = second ? ParameterImage::secondEngine : ParameterImage::main;
        for (const Write &w : writes) {
            codec.writeParameter(w.index, w.width, w.value, which);
            EXPECT_EQ(codec.readParameter(w.index, w.width, which), w.value);
        }
        for (int i = 0; i < 8; ++i) {
            // Outputs 0 to 7 cover the 16 bytes. For i = 6 the values are 6, 2, 15, 0, since 18 %
            // 16 is 2, and they are stored as 26 0f in bytes 12 and 13.
            const QList<int> out = {i % 16, (i * 3) % 16, 15, 0};
            codec.writeOutput(i, out, which);
            EXPECT_EQ(codec.readOutput(i, which), out);
        }
        QList<int> bits(16, 0);
        // Switch 3 of word 2 sets the value 0x0008, so byte 4 becomes 08 and byte 5 stays 00.
        bits[3] = 1;
        codec.writeDipSwitches(2, bits, which);
        EXPECT_EQ(codec.readDipSwitches(2, which), bits);
        // The other image is untouched.
        if (second) {
            EXPECT_EQ(codec.parameters(), DeviceBytes(16, 0));
        } else {
            // Writing to the main image must not bring a second one into being.
            EXPECT_FALSE(codec.parametersM2().has_value());
        }
    }
}

TEST(HexConfigurationCodec, SecondImageSelectionAndLifecycle)
{
    HexConfigurationCodec codec;
    codec.initialize(image(4, {{0, "11"}}), image(4, {{0, "22"}}));
    // Passing no second image means "leave it as it is", not "remove it": the main image is
    // replaced and the old second one stays. Code that moves on to a board without a second engine
    // has to call clearParametersM2 itself.
    codec.initialize(image(4, {{0, "33"}}), std::nullopt);
    ASSERT_TRUE(codec.parametersM2().has_value());
    EXPECT_EQ(codec.parametersM2()->at(0), 0x22); // kept

    const auto second = ParameterImage::secondEngine;
    EXPECT_EQ(codec.readParameter(0, DataType::byte, second), 0x22);
    codec.writeParameter(1, DataType::byte, 0x44, second);
    EXPECT_EQ(codec.parametersM2(), DeviceBytes({0x22, 0x44, 0, 0}));
    EXPECT_EQ(codec.parameters(), DeviceBytes({0x33, 0, 0, 0}));

    // After this, both reads and writes on the second image throw, while the main image keeps its
    // content.
    codec.clearParametersM2();
    EXPECT_FALSE(codec.parametersM2().has_value());
    EXPECT_THROW((void)codec.readParameter(0, DataType::byte, second), std::logic_error);
    EXPECT_THROW(codec.writeParameter(0, DataType::byte, 1, second), std::logic_error);
    EXPECT_EQ(codec.readParameter(0, DataType::byte), 0x33);

    // Upper-case texts are accepted and stored lower-case.
    codec.initialize(QStringList({"AB", "cD"}), std::nullopt);
    EXPECT_EQ(codec.parameterTexts(), QStringList({"ab", "cd"}));
}

TEST(HexConfigurationCodec, RefusedValuesLeaveTheWorkingCopyUnchanged)
{
    struct Case {
        const char *name;
        // Takes the codec by reference, so the change acts on the same object whose content is
        // compared afterwards.
        std::function<void(HexConfigurationCodec &)> change;
    };
    // Word 3 needs bytes 6 and 7, of which a 7-byte image has just the first; both halves of
    // 0x0101 are non-zero, so a half-done write would show. Doubling the huge index would overflow
    // an int. Byte 3 exists in the main image but not in the 3-byte second one, so the limit must
    // be that of the chosen image. A good main image must not be taken over when the second is
    // refused.
    const QList<Case> cases = {
        {"byte 256", [](auto &c) { c.writeParameter(0, DataType::byte, 256); }},
        {"byte -1", [](auto &c) { c.writeParameter(0, DataType::byte, -1); }},
        {"word 65536", [](auto &c) { c.writeParameter(0, DataType::word, 65536); }},
        {"word -1", [](auto &c) { c.writeParameter(0, DataType::word, -1); }},
        {"byte beyond the image", [](auto &c) { c.writeParameter(7, DataType::byte, 1); }},
        {"negative index", [](auto &c) { c.writeParameter(-1, DataType::byte, 1); }},
        {"word half beyond the image", [](auto &c) { c.writeParameter(3, DataType::word, 0x0101); }},
        {"huge word index", [](auto &c) { c.writeParameter(std::numeric_limits<int>::max(), DataType::word, 1); }},
        {"output nibble 16", [](auto &c) { c.writeOutput(0, {0, 16, 0, 0}); }},
        {"output nibble -1", [](auto &c) { c.writeOutput(0, {0, 0, 0, -1}); }},
        {"output of 3", [](auto &c) { c.writeOutput(0, {1, 2, 3}); }},
        {"output of 5", [](auto &c) { c.writeOutput(0, {1, 2, 3, 4, 5}); }},
        {"17 DIP switches", [](auto &c) { c.writeDipSwitches(0, QList<int>(17, 1)); }},
        {"DIP switch 2", [](auto &c) { c.writeDipSwitches(0, {1, 2}); }},
        {"bad main text", [](auto &c) { c.initialize(QStringList({"0g"}), std::nullopt); }},
        {"one-digit text", [](auto &c) { c.initialize(QStringList({"a"}), std::nullopt); }},
        {"bad second text with good main", [](auto &c) { c.initialize(image(2), QStringList({"123"})); }},
        {"second image: byte beyond it", [](auto &c) { c.writeParameter(3, DataType::byte, 1, ParameterImage::secondEngine); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        HexConfigurationCodec codec;
        // A fresh codec for each case, with one non-zero marker per image, so that clearing or
        // replacing either image is noticed.
        codec.initialize(image(7, {{0, "5a"}}), image(3, {{2, "a5"}}));
        // The cases throw different types, so any exception will do here; the types are pinned in
        // the next test.
        EXPECT_ANY_THROW(test.change(codec));
        EXPECT_EQ(codec.parameterTexts(), image(7, {{0, "5a"}}));
        EXPECT_EQ(codec.parametersM2Texts(), image(3, {{2, "a5"}}));
    }
}

TEST(HexConfigurationCodec, ErrorKindsForTheWrapper)
{
    HexConfigurationCodec codec;
    codec.initialize(image(2), std::nullopt);
    // A wrong number of output values counts as out of range, whereas a value too large for its
    // width is an invalid argument. Callers that tell the two apart depend on this split.
    EXPECT_THROW(codec.writeOutput(0, {1, 2, 3}), std::out_of_range);
    EXPECT_THROW(codec.writeParameter(0, DataType::byte, 300), std::invalid_argument);
    // Output 1 would need bytes 2 and 3 of a 2-byte image.
    EXPECT_THROW((void)codec.readOutput(1), std::out_of_range);
    EXPECT_THROW(codec.initialize(QStringList({"xx"}), std::nullopt), HexFormatError);
}

} // namespace
