#pragma once
// Runs one engine moment of a behaviour. An exception escaping game code is logged as a
// warning and swallowed, so one failing behaviour never stops the frame loop.

#include <string_view>

namespace oak {
class Behaviour;
namespace detail {

using Moment = void (Behaviour::*)();

void CallMoment(Behaviour& behaviour, Moment moment, std::string_view momentName);
// Logs the exception now being handled (call from a catch block only).
void LogCurrentException(const Behaviour& behaviour, std::string_view where);

}  // namespace detail
}  // namespace oak
