#pragma once
// The program's fixed texts: banner, help text and information notice.

#include <span>
#include <string_view>

namespace calltab {

std::span<const std::string_view> BannerLines();
std::span<const std::string_view> HelpLines();
std::span<const std::string_view> NoticeLines();
/// The middle line of the unexpected-error report.
std::string_view ReportRequestLine();

}  // namespace calltab
