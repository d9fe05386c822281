export EDITOR=editor
