# How Corvane is compiled and linked quickly on a small machine: line tables
# instead of full debug information, the Qt headers precompiled once and shared
# by every target, and a fast linker. Each is a switch, on by default.

# Line tables only (-g1): a backtrace still names functions, files and lines,
# and a build with them takes about a quarter less time and links far less.
# -DCORVANE_FULL_DEBUG_INFO=ON gives a debugger its variables and types back.
option(CORVANE_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT CORVANE_FULL_DEBUG_INFO)
  add_compile_options($<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:CXX>>:-g1>)
endif()

# lld, or else gold (part of binutils, so on every machine with g++), links
# the test programs in a fraction of the default linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld CORVANE_HAVE_LLD)
check_linker_flag(CXX -fuse-ld=gold CORVANE_HAVE_GOLD)
if(CORVANE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
elseif(CORVANE_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

# Precompiled headers. Parsing the Qt headers is most of the work of compiling
# a source file here, so they are compiled three times only: once for the
# widget-free libraries and tools (core), once for everything with windows
# (widgets) and once for the test programs (tests: widgets and Qt Test). Every
# other target reuses one of them. A header becomes
# usable only when the macros it tests are defined alike, which the Qt module
# macros (QT_SQL_LIB, QT_TESTLIB_LIB, ...) are not tested by these headers;
# -Winvalid-pch turns a header that cannot be used into a warning.
option(CORVANE_PCH "Precompile the Qt and standard headers" ON)

set(CORVANE_PCH_CORE
  <algorithm> <functional> <map> <memory> <optional> <set> <string> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QHash> <QList> <QLocale> <QMap> <QObject> <QPointer> <QProcess>
  <QRegularExpression> <QSet> <QSettings> <QString> <QStringList> <QTemporaryDir>
  <QTimer> <QUrl> <QVariant> <QVector>)
set(CORVANE_PCH_WIDGETS ${CORVANE_PCH_CORE}
  <QFont> <QFontMetrics> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QPixmap>
  <QShowEvent> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog>
  <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QMessageBox>
  <QPushButton> <QRadioButton> <QTabWidget> <QTableView> <QTableWidget> <QVBoxLayout>
  <QWidget>)
set(CORVANE_PCH_TESTS ${CORVANE_PCH_WIDGETS} <QtTest>)

# The test programs' own code compiles without optimisation: most of a test's
# compile time is the optimiser going over the expanded QCOMPARE and QVERIFY
# of long test functions, and what a test checks, the libraries, is built
# as the program has it. (Benchmarks are not tests: they keep the optimiser.)
set(CORVANE_TEST_OPTIMISATION -O0)

# No test locates its data through QFINDTESTDATA, and the two paths Qt Test
# defines for it differ from folder to folder, which would keep every test
# folder from sharing one precompiled header.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

if(CORVANE_PCH)
  # ccache caches a compilation that uses a precompiled header only when told
  # that the header's macros and time stamps may be taken as they are.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  foreach(kind core widgets tests)
    add_library(corvane_pch_${kind} OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
    set_target_properties(corvane_pch_${kind} PROPERTIES AUTOMOC OFF)
    string(TOUPPER ${kind} upper)
    target_precompile_headers(corvane_pch_${kind} PRIVATE ${CORVANE_PCH_${upper}})
    target_compile_options(corvane_pch_${kind} PRIVATE -Winvalid-pch)
  endforeach()
  target_link_libraries(corvane_pch_core PRIVATE Qt6::Core)
  target_link_libraries(corvane_pch_widgets PRIVATE Qt6::Widgets)
  target_link_libraries(corvane_pch_tests PRIVATE Qt6::Widgets Qt6::Test)
  target_compile_options(corvane_pch_tests PRIVATE ${CORVANE_TEST_OPTIMISATION})

endif()

# The Qt modules a target compiles against, through every library it links.
function(_corvane_qt_modules target out)
  set(seen ${${out}})
  get_target_property(type ${target} TYPE)
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    if(property STREQUAL LINK_LIBRARIES AND type STREQUAL INTERFACE_LIBRARY)
      continue()
    endif()
    get_target_property(more ${target} ${property})
    if(more)
      list(APPEND links ${more})
    endif()
  endforeach()
  foreach(link ${links})
    if(link MATCHES "^Qt6::(Widgets|PrintSupport)$")
      list(APPEND seen Widgets)
    elseif(link STREQUAL "Qt6::Test")
      list(APPEND seen Test Core)
    elseif(link MATCHES "^Qt6::")
      list(APPEND seen Core)
    elseif(link MATCHES "^corvane_" AND TARGET ${link} AND NOT link IN_LIST seen)
      list(APPEND seen ${link})
      _corvane_qt_modules(${link} seen)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_corvane_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _corvane_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether AUTOMOC has anything to put into the target's mocs_compilation.cpp:
# a header of the target (listed, or beside one of its sources, where AUTOMOC
# looks too) that declares a Qt meta-object. Sources that hold one include
# their own .moc.
function(_corvane_has_header_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(headers)
  foreach(source ${sources})
    if(IS_ABSOLUTE ${source})
      set(path ${source})
    else()
      set(path ${dir}/${source})
    endif()
    if(path MATCHES "\\.h$")
      list(APPEND headers ${path})
    elseif(path MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" beside ${path})
      list(APPEND headers ${beside})
    endif()
  endforeach()
  foreach(header ${headers})
    if(EXISTS ${header})
      file(STRINGS ${header} found REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
      if(found)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# corvane_finish_targets(): called once at the end of the top folder, so every
# library, program and test, those added later included, compiles with the
# precompiled header that fits it: tests for a test program (a target of the
# tests folder that compiles against Qt Test), widgets for a target that
# compiles against Qt Widgets (itself or through a library it links), core for
# any other Qt one. Test programs compile without optimisation.
function(corvane_finish_targets)
  _corvane_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^corvane_pch_")
      continue()
    endif()
    set(modules)
    _corvane_qt_modules(${target} modules)
    get_target_property(dir ${target} SOURCE_DIR)
    if(Test IN_LIST modules AND Widgets IN_LIST modules
       AND dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
      set(kind tests)
      target_compile_options(${target} PRIVATE ${CORVANE_TEST_OPTIMISATION})
    elseif(Widgets IN_LIST modules)
      set(kind widgets)
    elseif(Core IN_LIST modules)
      set(kind core)
    else()
      continue()
    endif()
    if(NOT CORVANE_PCH)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    # An empty mocs_compilation.cpp (most are: sources include their own
    # .moc) compiles in a moment without the header, which takes a second to
    # load.
    get_target_property(automoc ${target} AUTOMOC)
    _corvane_has_header_moc(${target} header_moc)
    if(automoc AND NOT header_moc)
      get_target_property(bin ${target} BINARY_DIR)
      set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
