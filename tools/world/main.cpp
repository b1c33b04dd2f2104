// oakstone-world: looks inside worlds without starting the game, and measures generation.
#include <cstdio>
#include <exception>

#include "platform/core/log.h"
#include "world/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"oakstone-world: inspect Oakstone worlds and measure their generation"};
  app.require_subcommand(1);
  // A usage error shows the usage, not only the complaint.
  app.failure_message(CLI::FailureMessage::help);
  oak::tools::AddRngCommand(app);
  oak::tools::AddNoiseCommands(app);
  oak::tools::AddChunkCommands(app);
  oak::tools::AddPlanCommand(app);
  oak::tools::AddMeshCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  } catch (const oak::tools::UsageError& e) {
    std::fprintf(stderr, "%s\n%s", e.what(), app.help().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oakstone-world: %s\n", e.what());
    return 1;
  }
  return 0;
}
