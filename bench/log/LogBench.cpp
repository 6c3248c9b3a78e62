// What a report costs when its level is off (the common case) and how many
// lines a second reach the file when it is on, against spdlog in the same run.
// Our log opens and closes the file per line so that other processes may move
// or read it at any time; spdlog is measured buffered and flushing each line.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"

namespace {

class BenchPlatform : public dtpPlatformServices {
public:
    explicit BenchPlatform(std::string home) : fHome(std::move(home)) {}
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHome; }

private:
    std::string fHome;
};

struct BenchLog {
    BenchLog()
    {
        char pattern[] = "/tmp/quillon-log-bench-XXXXXX";
        fRoot = mkdtemp(pattern);
        fPlatform = std::make_unique<BenchPlatform>(fRoot);
        dtpPlatformServices::install(fPlatform.get());
        const std::string folder = fRoot + "/tova-dtp/indesign/";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "inTOVALogOptions.xml")
            << "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" << fRoot
            << "/quillon.log\" maxsize=\"1G\" />\n"
               "\t<dtpLogRule category=\"bench/log/LogBench.cpp\" level=\"warning\" target=\"main\" />\n"
               "</dtpLogOptions>\n";
        dtpLog::getInstance().start();

        fSpdlogBuffered = spdlog::basic_logger_mt("buffered", fRoot + "/spdlog-buffered.log", true);
        fSpdlogBuffered->set_level(spdlog::level::warn);
        fSpdlogFlushing = spdlog::basic_logger_mt("flushing", fRoot + "/spdlog-flushing.log", true);
        fSpdlogFlushing->set_level(spdlog::level::warn);
        fSpdlogFlushing->flush_on(spdlog::level::trace);
    }
    ~BenchLog()
    {
        spdlog::drop_all();
        dtpPlatformServices::install(nullptr);
        std::filesystem::remove_all(fRoot);
    }

    std::string fRoot;
    std::unique_ptr<BenchPlatform> fPlatform;
    std::shared_ptr<spdlog::logger> fSpdlogBuffered;
    std::shared_ptr<spdlog::logger> fSpdlogFlushing;
};

BenchLog& benchLog()
{
    static BenchLog log;
    return log;
}

void ReportAtDisabledLevel_Quillon(benchmark::State& state)
{
    benchLog();
    int i = 0;
    for (auto _ : state)
        logMessage(DTP_POS, kLogDebug, "value %d of %s\n", ++i, "a disabled report");
}
BENCHMARK(ReportAtDisabledLevel_Quillon);

void ReportAtDisabledLevel_Spdlog(benchmark::State& state)
{
    auto& logger = *benchLog().fSpdlogBuffered;
    int i = 0;
    for (auto _ : state)
        logger.debug("value {} of {}", ++i, "a disabled report");
}
BENCHMARK(ReportAtDisabledLevel_Spdlog);

void LinesAtEnabledLevel_Quillon(benchmark::State& state)
{
    benchLog();
    int i = 0;
    for (auto _ : state)
        logMessage(DTP_POS, kLogWarning, "value %d of %s\n", ++i, "an enabled report");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LinesAtEnabledLevel_Quillon);

void LinesAtEnabledLevel_SpdlogFlushingEachLine(benchmark::State& state)
{
    auto& logger = *benchLog().fSpdlogFlushing;
    int i = 0;
    for (auto _ : state)
        logger.warn("value {} of {}", ++i, "an enabled report");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LinesAtEnabledLevel_SpdlogFlushingEachLine);

void LinesAtEnabledLevel_SpdlogBuffered(benchmark::State& state)
{
    auto& logger = *benchLog().fSpdlogBuffered;
    int i = 0;
    for (auto _ : state)
        logger.warn("value {} of {}", ++i, "an enabled report");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LinesAtEnabledLevel_SpdlogBuffered);

}  // namespace
