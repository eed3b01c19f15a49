// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/fontselection.h"

#if defined(SUDOKU_BOARD_FONTCONFIG)
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <locale.h>
#endif

namespace forms {

#if defined(SUDOKU_BOARD_FONTCONFIG)
namespace {

// The system's configuration, unchanged, plus a filter. Qt enumerates every face it is offered
// at the first text drawn, which on a machine with thousands of faces costs more than the rest
// of the start-up. The program draws only upright text of regular weight and width, which always
// resolves to such a face; only families without any such face (a few display faces) drop out.
constexpr char regularFacesConfig[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">fonts.conf</include>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="weight"><range><double>0</double><double>74.9</double></range></patelt></pattern>
      <pattern><patelt name="weight"><range><double>100.1</double><double>1000</double></range></patelt></pattern>
      <pattern><patelt name="width"><range><double>0</double><double>99.9</double></range></patelt></pattern>
      <pattern><patelt name="width"><range><double>100.1</double><double>1000</double></range></patelt></pattern>
      <pattern><patelt name="slant"><const>italic</const></patelt></pattern>
      <pattern><patelt name="slant"><const>oblique</const></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

// Fontconfig reads each number of its configuration with strtod() and the decimal point of
// localeconv(), which follow the process's locale, while Qt sets that locale on the main thread
// (setlocale(LC_ALL, "") as the application starts) and nothing orders the two. The thread that
// parses uses a C locale of its own meanwhile, which setlocale() does not touch.
class ThreadCLocale
{
public:
    ThreadCLocale()
        : m_locale(newlocale(LC_ALL_MASK, "C", locale_t {}))
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~ThreadCLocale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    ThreadCLocale(const ThreadCLocale &) = delete;
    ThreadCLocale &operator=(const ThreadCLocale &) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

} // namespace
#endif

void selectRegularFaces()
{
#if defined(SUDOKU_BOARD_FONTCONFIG)
    // A configuration the user chose is left as it is.
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_SYSROOT"))
        return;
    const ThreadCLocale numbers;
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    if (!FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8 *>(regularFacesConfig), FcTrue)
        || !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        // Fontconfig then loads the system's configuration as usual.
        FcConfigDestroy(config);
        return;
    }
    // The current configuration keeps its own reference.
    FcConfigDestroy(config);
#endif
}

RegularFaceSelection::RegularFaceSelection()
{
#if defined(SUDOKU_BOARD_FONTCONFIG)
    // Fontconfig reads the environment while it loads; Qt's X11 start removes the startup
    // notification's variable from it, which would race with those reads.
    if (std::getenv("DESKTOP_STARTUP_ID"))
        selectRegularFaces();
    else
        m_thread = std::thread(selectRegularFaces);
#endif
}

void RegularFaceSelection::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace forms
