// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <benchmark/benchmark.h>

// Writing and strictly reading a typical record body.
static void BM_OrderedJsonWrite(benchmark::State &state)
{
    for (auto _ : state) {
        // Built anew in each iteration, so the measured time covers the four chained inserts as
        // well as toJson().
        OrderedJsonObject o;
        o.insert("id", 12).insert("documentId", "abc123").insert("name", "Gate 4").insert("configuration", "{}");
        benchmark::DoNotOptimize(o.toJson());
    }
}
BENCHMARK(BM_OrderedJsonWrite);

static void BM_JsonReaderRead(benchmark::State &state)
{
    // Made once, before the timed loop, so building the input stays out of the result.
    const QByteArray text = R"({"id":12,"documentId":"abc123","name":"Gate 4","updatedAt":"2024-01-31T08:05:09.000Z"})";
    for (auto _ : state) {
        const JsonReader r = JsonReader::parse(text, "Bench");
        // The results go to DoNotOptimize because otherwise unused values could let the compiler
        // drop the reads being timed.
        benchmark::DoNotOptimize(r.requireInt("id"));
        benchmark::DoNotOptimize(r.requireDateTime("updatedAt"));
    }
}
BENCHMARK(BM_JsonReaderRead);

BENCHMARK_MAIN();
