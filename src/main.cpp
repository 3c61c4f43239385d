/*
 * Hands the arguments and AppEnvironment::standard to run and returns its result as the exit code.
 */
#include "app/program.h"
#include "core/app_environment.h"

int main(int argc, char* argv[]) {
    return torvan::app::run(argc, argv, &torvan::AppEnvironment::standard);
}
