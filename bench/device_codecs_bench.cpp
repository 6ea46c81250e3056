// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Device codecs on realistic sizes: a 2 MB Intel HEX file (about 45,000
// records, aim: well under 50 ms to check and group) and the parameter
// working copy's accessors on a 4 KB image (editors read it on every repaint).
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "models/bluetooth/control_board_info.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray hexFile(int records)
{
    QByteArray out;
    for (int r = 0; r < records; ++r) {
        DeviceBytes bytes = {16, (r * 16 >> 8) & 0xFF, (r * 16) & 0xFF, 0};
        for (int i = 0; i < 16; ++i)
            bytes.append((r + i) & 0xFF);
        int sum = 0;
        for (int b : bytes)
            sum += b;
        bytes.append((0x100 - (sum & 0xFF)) & 0xFF);
        out += ':' + HexUtils::toHexBytes(bytes).join(QString()).toUpper().toLatin1() + "\r\n";
    }
    return out + ":00000001FF\r\n";
}

void BM_IntelHexParse(benchmark::State &state)
{
    const QByteArray file = hexFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FirmwareCodec::parseFirmwareText(file, 8));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_IntelHexParse)->Arg(1000)->Arg(45000)->Unit(benchmark::kMillisecond);

void BM_ParameterAccessors(benchmark::State &state)
{
    HexConfigurationCodec codec;
    codec.initialize(QStringList(4096, QStringLiteral("5a")), std::nullopt);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(codec.readParameter(i % 2048, DataType::word));
        benchmark::DoNotOptimize(codec.readOutput(i % 2048));
        codec.writeParameter(i % 4096, DataType::byte, i & 0xFF);
        ++i;
    }
}
BENCHMARK(BM_ParameterAccessors);

void BM_StatusBlockDecode(benchmark::State &state)
{
    const QStringList block(64, QStringLiteral("a5"));
    DiagnosticsLayout layout;
    layout.inputsAccessIndex = 12;
    layout.inputsCount = 16;
    layout.dipSwitchesAccessIndex = 13;
    layout.trimmersAccessIndex = 28;
    layout.trimmersNumber = 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(ControlBoardInfo::fromHex(block, layout));
}
BENCHMARK(BM_StatusBlockDecode);

} // namespace

BENCHMARK_MAIN();
