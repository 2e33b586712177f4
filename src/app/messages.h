#pragma once
// The program's fixed texts: banner and information notice (the help texts are made from
// the options' rows: app/help_texts.h).

#include <span>
#include <string_view>

namespace calltab {

std::span<const std::string_view> BannerLines();
std::span<const std::string_view> NoticeLines();
/// The middle line of the unexpected-error report.
std::string_view ReportRequestLine();

}  // namespace calltab
