# The rooms of the house under src/, from the ground up: sourced by the
# house checks. A room may use its own code and that of any room on a
# lower floor; rooms on the same floor (frontend, editor, modes) do not use
# each other. The kit's OS door (kit/os) lies beneath the ground floor: a
# room of its own for the house, so that the archive may open it too; the
# rooms above reach the system through the kit.
# Anything else is no room ("none").
floor_of() {
  case $1 in
    kit/os) echo -1 ;;
    archive) echo 0 ;;
    kit) echo 1 ;;
    core) echo 2 ;;
    stage) echo 3 ;;
    replay) echo 4 ;;
    play) echo 5 ;;
    frontend | editor | modes) echo 6 ;;
    shell) echo 7 ;;
    *) echo none ;;
  esac
}
