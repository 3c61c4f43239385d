#pragma once
// The main() of a benchmark of widgets: an offscreen application in the light
// theme around Google Benchmark's own run.

#include "widgets/theme_widgets.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace torvan::bench {

inline int runWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app, theme::Brightness::Light);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace torvan::bench
