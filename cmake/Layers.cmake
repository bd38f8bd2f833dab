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
  # Platform layer
  akPlatformImage
)

# Fails when a library of the project links one at or above its own rank,
# however the link was written. Call once, after every library exists.
function(plasmor_check_layers)
  list(LENGTH PLASMOR_LAYERS count)
  foreach(lib IN LISTS PLASMOR_LAYERS)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "Layer order names ${lib}, which is no library")
    endif()
  endforeach()
  _plasmor_libraries_below(${PROJECT_SOURCE_DIR}/src libs)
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
endfunction()

function(_plasmor_libraries_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "LIBRARY$" AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _plasmor_libraries_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
