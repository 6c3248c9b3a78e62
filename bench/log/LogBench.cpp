// What a report costs when its level is off (the common case) and how many
// lines a second reach the file when it is on, against spdlog in the same run.
// Each of our lines is in the file when the call returns: the file is
// opened for appending, asked for its size (it rotates at its size, whoever
// wrote to it), written with one write(2) and closed, so that other processes
// may read, move or delete it between any two lines. spdlog is measured
// buffered, flushing each line (one write to a file it keeps open, no
// question about the file), and like for like: a sink of our own that opens,
// asks, writes and closes as ours does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "bench/core/Ratios.h"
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

// spdlog's line, written as ours is: the file opened for appending, asked
// for its size, one write, closed.
class OpenPerLineSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit OpenPerLineSink(std::string path) : fPath(std::move(path)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        int fd = ::open(fPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = ::open(fPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        benchmark::DoNotOptimize(::lseek(fd, 0, SEEK_END));
        benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
        ::close(fd);
    }
    void flush_() override {}

private:
    std::string fPath;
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
        fSpdlogOpening = std::make_shared<spdlog::logger>(
            "opening", std::make_shared<OpenPerLineSink>(fRoot + "/spdlog-opening.log"));
        fSpdlogOpening->set_level(spdlog::level::warn);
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
    std::shared_ptr<spdlog::logger> fSpdlogOpening;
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

void LinesAtEnabledLevel_SpdlogOpeningTheFileEachLine(benchmark::State& state)
{
    auto& logger = *benchLog().fSpdlogOpening;
    int i = 0;
    for (auto _ : state)
        logger.warn("value {} of {}", ++i, "an enabled report");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LinesAtEnabledLevel_SpdlogOpeningTheFileEachLine);

void LinesAtEnabledLevel_SpdlogBuffered(benchmark::State& state)
{
    auto& logger = *benchLog().fSpdlogBuffered;
    int i = 0;
    for (auto _ : state)
        logger.warn("value {} of {}", ++i, "an enabled report");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LinesAtEnabledLevel_SpdlogBuffered);

// Times, ours over the peer's: a line's throughput is the inverse.
const bool kRatios[] = {
    addRatio("disabled report, time ours / spdlog", "ReportAtDisabledLevel_Quillon", "ReportAtDisabledLevel_Spdlog"),
    addRatio("line in the file, time ours / spdlog flushing each line", "LinesAtEnabledLevel_Quillon",
             "LinesAtEnabledLevel_SpdlogFlushingEachLine"),
    addRatio("line in the file, time ours / spdlog opening the file each line", "LinesAtEnabledLevel_Quillon",
             "LinesAtEnabledLevel_SpdlogOpeningTheFileEachLine"),
    addRatio("line, time ours / spdlog buffered (not yet in the file)", "LinesAtEnabledLevel_Quillon",
             "LinesAtEnabledLevel_SpdlogBuffered"),
};

}  // namespace
