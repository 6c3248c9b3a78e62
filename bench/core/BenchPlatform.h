// The log as a running plug-in has it: started with its default rules in a
// home folder of its own, so debug lines cost only their level test. One
// lives as long as the program's benchmarks; the folder goes with it.
#pragma once

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class BenchPlatform : public dtpPlatformServices {
public:
    explicit BenchPlatform(const std::string& name) {
        std::string pattern = "/tmp/quillon-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no home folder for the benchmark's log");
        fHome = pattern;
        install(this);
        dtpLog::getInstance().start();
    }
    ~BenchPlatform() override {
        install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(fHome, ignored);
    }
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHome; }

private:
    std::string fHome;
};
