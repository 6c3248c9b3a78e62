// Cost of a call from a script to a provider method, against a plain
// JavaScript function call in the same engine and against the same provider
// method called directly from C++ (the provider's own share); and a script
// that adds pages to a document and visits each, whose cost should grow
// with the pages it adds.
#include "bench/core/Ratios.h"
#include "host/Session.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptUtils.h"
#include "tools/script/ScriptEngine.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace host;

namespace {

constexpr int kCalls = 100000;

struct Engine {
    Engine() {
        Session::Start();
        runner = qscript::InstallEngine();
    }
    ~Engine() { Session::Stop(); }
    void Run(benchmark::State& state, const std::string& source) {
        for (auto _ : state) {
            RunScriptParams params(runner);
            params.SetShowErrorAlert(false);
            if (runner->RunSource(source, "bench.jsx", params) != kSuccess) {
                state.SkipWithError(params.fErrorMessage.c_str());
                return;
            }
            benchmark::DoNotOptimize(params.fResultText);
        }
        state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    IScriptRunner* runner;
};

const std::string kLoop = "for (var i = 0, n = 0; i < " + std::to_string(kCalls) + "; i++) ";

void BM_ScriptProviderMethodCalls(benchmark::State& state) {
    Engine engine;
    engine.Run(state, "var args = app.scriptArgs;\n" + kLoop + "if (args.isDefined('x')) n++;\nn;");
}
BENCHMARK(BM_ScriptProviderMethodCalls)->Unit(benchmark::kMillisecond);

void BM_ScriptPlainFunctionCalls(benchmark::State& state) {
    Engine engine;
    engine.Run(state, "function isDefined(name) { return name == 'y'; }\n" + kLoop + "if (isDefined('x')) n++;\nn;");
}
BENCHMARK(BM_ScriptPlainFunctionCalls)->Unit(benchmark::kMillisecond);

void BM_DirectProviderMethodCalls(benchmark::State& state) {
    Engine engine;
    InterfacePtr<IScript> app(ScriptUtils::QueryApplicationScript());
    ScriptRequestData get(IScriptRequestData::kGetRequest);
    ScriptUtils::AccessProperty(app.get(), scripttypes::kScriptArgsProperty, get);
    IScript* raw = nullptr;
    get.GetReturnData(app.get(), scripttypes::kScriptArgsProperty)->GetObject(raw);
    InterfacePtr<IScript> args(raw);
    ScriptProviderCache cache;
    ScriptRequestData data;
    ScriptData name;
    name.SetPMString(PMString("x", PMString::kDontTranslateDuringCall));
    for (auto _ : state) {
        int n = 0;
        for (int i = 0; i < kCalls; ++i) {
            data.Reset(IScriptRequestData::kMethodRequest);
            data.AddTarget(args.get());
            data.SetParameter(scripttypes::kNameProperty, name);
            ScriptUtils::CallMethod(args.get(), scripttypes::kIsDefinedMethod, data, &cache);
            bool defined = false;
            if (const ScriptData* reply = data.GetReturnData(args.get(), scripttypes::kIsDefinedMethod))
                reply->GetBoolean(defined);
            n += defined;
        }
        benchmark::DoNotOptimize(n);
    }
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectProviderMethodCalls)->Unit(benchmark::kMillisecond);

// A new document, N pages added one by one as a script adds them, each page
// then read by its index, and the document closed unsaved.
void BM_ScriptAddPages(benchmark::State& state) {
    Engine engine;
    const std::string pages = std::to_string(state.range(0));
    const std::string source = "var d = app.documents.add();\n"
                               "for (var i = 1; i < " + pages + "; i++) d.pages.add();\n"
                               "var ids = 0;\n"
                               "for (var i = 0; i < d.pages.length; i++) ids += d.pages.item(i).id > 0 ? 1 : 0;\n"
                               "d.close(SaveOptions.no);\n"
                               "ids;";
    for (auto _ : state) {
        RunScriptParams params(engine.runner);
        params.SetShowErrorAlert(false);
        if (engine.runner->RunSource(source, "pages.jsx", params) != kSuccess) {
            state.SkipWithError(params.fErrorMessage.c_str());
            return;
        }
        if (params.fResultText != pages) {
            state.SkipWithError(("pages visited: " + params.fResultText).c_str());
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScriptAddPages)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

const bool sRatios =
    addRatio("script provider call / plain script call", "BM_ScriptProviderMethodCalls", "BM_ScriptPlainFunctionCalls") &&
    addRatio("script provider call / direct provider call", "BM_ScriptProviderMethodCalls",
             "BM_DirectProviderMethodCalls") &&
    addRatio("script adding pages, 4000 / 1000 pages (linear: 4)", "BM_ScriptAddPages/4000", "BM_ScriptAddPages/1000") &&
    // The same by this process's CPU time: on a shared machine the clock
    // also counts the time other work took the core.
    addCpuRatio("script adding pages, 4000 / 1000 pages by CPU time (linear: 4)", "BM_ScriptAddPages/4000",
                "BM_ScriptAddPages/1000");

}  // namespace
