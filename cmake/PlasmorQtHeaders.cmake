# The Qt headers that most sources of the screens include, precompiled once
# for the libraries and once for the tests, as every batch of those sources
# parsed them again: a batch now compiles 1.5 to 6 seconds faster. Only
# core, GUI and widget headers, which no Qt module macro (QT_NETWORK_LIB and
# the like) changes, so that one precompiled copy fits targets of any set of
# modules.
set(PLASMOR_QT_HEADERS
  <QApplication> <QColor> <QDir> <QFile> <QImage> <QLabel> <QLineEdit> <QList>
  <QMouseEvent> <QPainter> <QPainterPath> <QPixmap> <QPointer> <QPushButton>
  <QSettings> <QString> <QStringList> <QTimer> <QVariant> <QVBoxLayout> <QWidget>
  <QJsonArray> <QJsonDocument> <QJsonObject>)

find_package(Qt6 REQUIRED COMPONENTS Widgets)

# plasmor_add_qt_headers(<name> [OPTIONS <compile option>...] [HEADERS <header>...]):
# a target that only precompiles the Qt headers (and the further headers
# given), compiled with the options given on top of the build's own, for
# others to reuse.
function(plasmor_add_qt_headers name)
  cmake_parse_arguments(H "" "" "OPTIONS;HEADERS" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only its precompiled headers are of use.\n")
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE Qt6::Widgets)
  target_compile_options(${name} PRIVATE ${H_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${PLASMOR_QT_HEADERS} ${H_HEADERS})
endfunction()

# plasmor_uses_qt_widgets(<target> <out>): whether the target compiles
# against Qt's widgets, through any library it links.
function(plasmor_uses_qt_widgets target out)
  get_property(known GLOBAL PROPERTY PLASMOR_QT_WIDGETS_${target} SET)
  if(NOT known)
    set(uses OFF)
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS direct usage)
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" dep "${item}")
      if(dep STREQUAL "Qt6::Widgets")
        set(uses ON)
      elseif(TARGET ${dep} AND NOT dep MATCHES "::")
        plasmor_uses_qt_widgets(${dep} depUses)
        if(depUses)
          set(uses ON)
        endif()
      endif()
      if(uses)
        break()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY PLASMOR_QT_WIDGETS_${target} ${uses})
  endif()
  get_property(uses GLOBAL PROPERTY PLASMOR_QT_WIDGETS_${target})
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

# The libraries' and programs' copy, given to each target under src/ that
# compiles against the widgets. Not to one that links a package found
# through pkg-config: such a package may bring options of its own (its
# threads' macros), under which the compiler refuses the copy and parses the
# headers on top. Deferred to the end of the configure, when every link is
# known.
function(plasmor_share_qt_headers)
  plasmor_add_qt_headers(plasmorQtHeaders)
  plasmor_targets_below(${PROJECT_SOURCE_DIR}/src "^((STATIC|SHARED|MODULE|OBJECT)_LIBRARY|EXECUTABLE)$" targets)
  foreach(target IN LISTS targets)
    plasmor_uses_qt_widgets(${target} uses)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "PkgConfig::")
      set(uses OFF)
    endif()
    if(uses)
      target_precompile_headers(${target} REUSE_FROM plasmorQtHeaders)
    endif()
  endforeach()
endfunction()
