# The layer order of the system's libraries, lowest first, in one place.
# A library may link only to libraries listed before it; anything else fails
# at configure time. The order follows the subsystems, not the folders.

set(PLASMOR_LAYERS
  # Foundation library
  vxBase
  # Sparse linear algebra: the foundation library only
  vxLA
  # Spline and surface kernel: it needs only the foundation library, and the
  # rest of the system merely starts it
  zq
  # Packet files and property lists
  ioPacketFile akPLST
  # Framework core
  akSupport akSupportLua akDispatch akTXN
  # Images, their operations, PNG writing and EXR reading, and the image
  # service's interface, which the project header and undo sizes need
  vxImage
  akProperties vxKRCache akPF akHST
  # Geometry core, mesh algorithms
  vxGeom
  # Images and resources
  akRES
  # Material models
  akMAT
  # Document model
  akDMD
  # Skeleton, implicit body and sculpt mesh: the modelling utilities, the zip
  # writer, the sculpt mesh, the sampled fields and their mesher, the
  # skeleton, the body, then the edits that need the body's resolution.
  # Beside them the other modules' data-model entry points, and the start-up
  # that calls them all
  akZQ vxModeling vxZip akSculptGeom akImplicitGeom akSkeleton akImplicit akSkeletonEdit akSculpt akDMAStartup
  # Render engine
  vxGL vxRen
  # Graphics framework
  akGR
  # Document view
  akDMG
  # Events, gestures and dispatch; the animation clock
  akEV akANM
  # The HUD
  akHUD
  # Manipulators
  akMNP
  # Application framework: named callables, then the function table, undo,
  # the property file and scripting
  akDYD akUI
  # Tools: the skeleton, implicit and sculpt modules' functions and tools,
  # then the application's own; the start-up that calls them all
  akSkeletonUI akImplicitUI akSculptUI akAppModule akUIStartup
  # Platform layer; the bridges between the engine and the screens last
  akPlatformImage akPlatformText akPlatformBridge akPlatformKeyring akPlatformMail
  # The window: the GL view and its touches
  akPlatformWindow
  # The screens' generic components; the web view of their web pages
  akQtUtilities akQtOverlayView akQtWebView
  # The project browser's generic frames
  akQtZelkDashboard
  # The community service's web client
  akQtMarketPlace
  # The application shell: its generic part, then the application's own
  uiShell
  # The news page, on the web engine
  uiOnlineNews
  # The help and the tool prompt
  uiHelp
  # The colour picker
  uiColorPicker
  # The panels' slider: a generic component that renders through the binding
  akQtTappableSlider
  # Usage analytics and its consent, which the shell calls
  scpAnalytics
  scpAppShell
  # The print service's client: its mesh formats without a toolkit, then the
  # client, its settings, requests and scripts
  zuvorodaMesh zuvorodaClient
  # The print service's designs: their record, options, edit session and mesh
  zuvorodaDesigns
  # The 3D viewer of a design, then the print screens: web page, cart, 3D
  # design screen and the project card's print panel
  zuvorodaViewer zuvorodaScreens
  # The storefront: its parameter editors and pickers, then the design forms
  # whose rows open them, then the storefront's pages
  zuvorodaEditors zuvorodaForms zuvorodaStorefront
  # The community's records and request objects
  scpCommunity
  # The rooms' tabs and blades, then the rooms' panels, above the shell
  akQtBladeController
  # The hierarchy navigator that the rooms' panels share
  akQtHierarchyNavigator
  # The render room's pictures: preset filter stacks, composition, cache
  vornPhotoRoom
  vornPanels
  # The project browser and the community's screens
  vornUI
)

# Fails when a library of the project links one at or above its own rank,
# however the link was written, or when one of its files includes a header
# that belongs to such a library. Deferred to the end of the configure (see
# the top-level CMakeLists.txt), so that no link written later escapes it.
function(plasmor_check_layers)
  list(LENGTH PLASMOR_LAYERS count)
  foreach(lib IN LISTS PLASMOR_LAYERS)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "Layer order names ${lib}, which is no library")
    endif()
  endforeach()
  plasmor_targets_below(${PROJECT_SOURCE_DIR}/src "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" libs)
  foreach(lib IN LISTS libs)
    list(FIND PLASMOR_LAYERS ${lib} rank)
    if(rank EQUAL -1)
      message(FATAL_ERROR "Library ${lib} has no rank in cmake/Layers.cmake")
    endif()
    get_target_property(direct ${lib} LINK_LIBRARIES)
    get_target_property(usage ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS direct usage)
      # $<LINK_ONLY:x> and other wrappers still name the library.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" dep "${item}")
      list(FIND PLASMOR_LAYERS "${dep}" depRank)
      if(NOT depRank EQUAL -1 AND NOT depRank LESS rank)
        message(FATAL_ERROR "Upward link: ${lib} links ${dep}, which is not below it in the layer order (cmake/Layers.cmake)")
      endif()
    endforeach()
  endforeach()
  _plasmor_check_includes("${libs}")
endfunction()

function(_plasmor_library_files lib out)
  get_target_property(sources ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  set(files "")
  foreach(f IN LISTS sources)
    if(NOT IS_ABSOLUTE "${f}")
      set(f "${dir}/${f}")
    endif()
    if(EXISTS "${f}")
      list(APPEND files "${f}")
    endif()
    # A header the library does not list is still its own.
    string(REGEX REPLACE "\\.c(pp)?$" ".h" header "${f}")
    if(NOT header STREQUAL f AND EXISTS "${header}")
      list(APPEND files "${header}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A header belongs to the library that lists it or compiles its source of the
# same name, else to the one whose files share its folder. An include, rooted at src/, names its owner's rank.
function(_plasmor_check_includes libs)
  foreach(lib IN LISTS libs)
    _plasmor_library_files(${lib} files)
    set(files_${lib} ${files})
    foreach(f IN LISTS files)
      get_filename_component(folder "${f}" DIRECTORY)
      set("owner_${f}" ${lib})
      if(NOT DEFINED "owner_${folder}")
        set("owner_${folder}" ${lib})
      endif()
    endforeach()
  endforeach()
  foreach(lib IN LISTS libs)
    list(FIND PLASMOR_LAYERS ${lib} rank)
    foreach(f IN LISTS files_${lib})
      file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        set(path "${PROJECT_SOURCE_DIR}/src/${header}")
        get_filename_component(folder "${path}" DIRECTORY)
        set(owner "${owner_${path}}")
        if(NOT owner)
          set(owner "${owner_${folder}}")
        endif()
        if(owner AND NOT owner STREQUAL lib)
          list(FIND PLASMOR_LAYERS ${owner} ownerRank)
          if(NOT ownerRank LESS rank)
            message(FATAL_ERROR "Upward include: ${f} (${lib}) includes ${header} of ${owner}, which is not below it in the layer order (cmake/Layers.cmake)")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# plasmor_targets_below(<dir> <type regex> <out>): the targets made in the
# folder and those below it whose type matches.
function(plasmor_targets_below dir types out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "${types}")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    plasmor_targets_below(${sub} "${types}" more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
