# Sourced by the scripts that start the program: the environment it is
# launched with.
#
# The heap asks for large pages where the system hands them out only on
# request (platform/win/LargePages.h): set here, before the program starts,
# the allocator takes it from the first allocation on, and the program need
# not start itself a second time to set it. A choice already made in
# GLIBC_TUNABLES (on or off) is kept.
case ":${GLIBC_TUNABLES:-}:" in
  *:glibc.malloc.hugetlb=*) ;;
  *) export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1" ;;
esac
