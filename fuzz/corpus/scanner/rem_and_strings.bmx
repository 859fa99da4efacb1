Rem
bbdoc: notes
End Rem
Local s:String = """
line one
"""
If a Then b Else c
